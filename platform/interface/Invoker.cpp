// The message of a control or menu item and its target.
#include "Invoker.h"

#include <Handler.h>
#include <Message.h>
#include <OS.h>

namespace BPrivate {

Invoker::Invoker(BMessage* message) : m_Message(message) {}

Invoker::~Invoker() {
    delete m_Message;
}

// Setting the message already held does nothing; without this test it would be deleted and then
// kept. Null leaves the invoker without a message. Pointers obtained earlier from Message() are
// dead after a replacement.
void Invoker::SetMessage(BMessage* message) {
    if (message != m_Message) {
        delete m_Message;
        m_Message = message;
    }
}

// Zero stands for no message.
uint32 Invoker::Command() const {
    return m_Message != nullptr ? m_Message->what : 0;
}

// Drops the old target before trying the new one, so a failed call leaves the fallback in force. A
// null looper defers finding the handler's looper to Messenger; both arguments null simply clear
// the target.
status_t Invoker::SetTarget(const BHandler* handler, const BLooper* looper) {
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

status_t Invoker::SetTarget(BMessenger messenger) {
    m_Messenger = std::move(messenger);
    m_Handler = nullptr;
    m_HasMessenger = true;
    return B_OK;
}

BMessenger Invoker::Messenger(const BMessenger& fallback) const {
    if (m_Handler != nullptr) {
        return BMessenger(m_Handler);
    }
    return m_HasMessenger ? m_Messenger : fallback;
}

status_t Invoker::Invoke(const BMessage* message, const void* source, const BMessenger& fallback,
                         int32 index) const {
    // A message passed in is used for this call only and stays the caller's; the owned one is not
    // replaced.
    const BMessage* sent = message != nullptr ? message : m_Message;
    if (sent == nullptr) {
        return B_BAD_VALUE;
    }
    const BMessenger target = Messenger(fallback);
    if (!target.IsValid()) {
        return B_BAD_HANDLER;
    }
    // The fields go into a copy because the owned message is sent again and again, and would
    // otherwise gain another "when" and "source" each time.
    BMessage copy(*sent);
    copy.AddInt64("when", system_time());
    copy.AddPointer("source", source);
    // Index 0 is a real index and is sent; the default of -1 leaves the field out.
    if (index >= 0) {
        copy.AddInt32("index", index);
    }
    return target.SendMessage(&copy, static_cast<BHandler*>(nullptr), 0);
}

} // namespace BPrivate
