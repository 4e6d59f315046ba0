// A control's or a menu item's target, resolved when a message goes.
#include "InvokeTarget.h"

#include <Handler.h>
#include <Message.h>
#include <OS.h>

namespace BPrivate {

// The old target is cleared first, so after a failure Resolve returns the fallback rather than the
// previous target. Without a looper the handler is only stored, not checked; a null handler
// therefore succeeds and also brings back the fallback.
status_t InvokeTarget::Set(const BHandler* handler, const BLooper* looper) {
    m_Messenger = BMessenger();
    m_Handler = nullptr;
    m_HasMessenger = false;
    if (looper == nullptr) {
        m_Handler = handler;
        return B_OK;
    }
    status_t status = B_OK;
    m_Messenger = BMessenger(handler, looper, &status);
    m_HasMessenger = status == B_OK;
    return status;
}

status_t InvokeTarget::Set(BMessenger messenger) {
    m_Messenger = std::move(messenger);
    m_Handler = nullptr;
    m_HasMessenger = true;
    return B_OK;
}

// A stored handler comes first, and its messenger is built anew on each call, so a change of its
// looper is followed. The handler is not owned.
BMessenger InvokeTarget::Resolve(const BMessenger& fallback) const {
    if (m_Handler != nullptr) {
        return BMessenger(m_Handler);
    }
    return m_HasMessenger ? m_Messenger : fallback;
}

status_t InvokeTarget::Invoke(BMessage message, const void* source,
                              const BMessenger& fallback) const {
    const BMessenger target = Resolve(fallback);
    if (!target.IsValid()) {
        return B_BAD_HANDLER;
    }
    // The message was passed by value, so these fields do not reach the caller's own.
    message.AddInt64("when", system_time());
    message.AddPointer("source", source);
    return target.SendMessage(&message, static_cast<BHandler*>(nullptr), 0);
}

} // namespace BPrivate
