// What a control and a menu item share: the message they own and where it
// goes. The target is a handler (resolved to its looper when the message
// goes, so it may be set before the handler joins one) or a messenger, or,
// without either, a fallback that the owner names (its window).
#pragma once

#include <Messenger.h>
#include <SupportDefs.h>

class BHandler;
class BLooper;
class BMessage;

namespace BPrivate {

class Invoker {
public:
    explicit Invoker(BMessage* message); // owns message, which may be null
    ~Invoker();
    Invoker(const Invoker&) = delete;
    Invoker& operator=(const Invoker&) = delete;

    // Replaces (and deletes) the message.
    void SetMessage(BMessage* message);
    BMessage* Message() const { return m_Message; }
    uint32 Command() const;

    // B_MISMATCHED_VALUES when looper is given and does not hold handler.
    status_t SetTarget(const BHandler* handler, const BLooper* looper);
    status_t SetTarget(BMessenger messenger);
    // The messenger for the target, or fallback when none is set.
    BMessenger Messenger(const BMessenger& fallback) const;

    // Sends a copy of message (the own one when null) with "when" (int64,
    // system time), "source" and, when index is not negative, "index" added,
    // to the target (or fallback) without waiting. B_BAD_VALUE without a
    // message, B_BAD_HANDLER without a valid target.
    status_t Invoke(const BMessage* message, const void* source, const BMessenger& fallback,
                    int32 index = -1) const;

private:
    BMessage* m_Message;
    BMessenger m_Messenger;
    const BHandler* m_Handler = nullptr;
    bool m_HasMessenger = false;
};

} // namespace BPrivate
