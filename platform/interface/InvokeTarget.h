// Where a control or a menu item sends its message: a handler (resolved to
// its looper when the message goes, so it may be set before the handler joins
// one) or a messenger, or, without either, a fallback the caller names.
#pragma once

#include <Messenger.h>
#include <SupportDefs.h>

class BHandler;
class BLooper;
class BMessage;

namespace BPrivate {

class InvokeTarget {
public:
    // B_BAD_VALUE when looper is given and does not hold handler.
    status_t Set(const BHandler* handler, const BLooper* looper);
    status_t Set(BMessenger messenger);
    // The messenger for the target, or fallback when none is set.
    BMessenger Resolve(const BMessenger& fallback) const;
    // Sends message with "when" (int64, system time) and "source" added to
    // the target (or fallback) without waiting.
    status_t Invoke(BMessage message, const void* source, const BMessenger& fallback) const;

private:
    BMessenger m_Messenger;
    const BHandler* m_Handler = nullptr;
    bool m_HasMessenger = false;
};

} // namespace BPrivate
