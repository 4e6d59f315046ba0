// Where a messenger sends: a handler in a looper of this process, a sender
// that waits for its reply, or an address in another process. A target never
// changes; copies of a messenger share it.
#pragma once

#include "Messenger.h"

#include <SupportDefs.h>

#include <memory>

class BHandler;
class BLooper;
class BMessage;

namespace BPrivate {

// Where the reply to a message goes.
struct ReplyRoute {
    BMessenger destination;   // invalid when the reply goes nowhere
    bool senderWaits = false; // destination is a synchronous sender, owed a reply
    bool isReply = false;     // the message sent is itself a reply
    bool fromAfar = false;    // it comes from another process
};

class MessengerTarget {
public:
    virtual ~MessengerTarget() = default;

    virtual bool IsValid() const = 0;
    virtual bool IsLocal() const = 0;
    virtual BHandler* Target(BLooper** looper) const;
    virtual status_t Lock(bigtime_t timeout) const;
    // Whether a synchronous send from the calling thread would wait for itself.
    virtual bool IsCallersOwn() const { return false; }
    // Delivers a copy of message, whose reply goes as route says.
    virtual status_t Deliver(const BMessage& message, const ReplyRoute& route,
                             bigtime_t timeout) const = 0;
    virtual bool SameAs(const MessengerTarget& other) const = 0;

    // Delivers a copy of message and waits for its reply.
    status_t SendAndWait(const BMessage& message, bool isReply, BMessage* reply,
                         bigtime_t deliveryTimeout, bigtime_t replyTimeout) const;

    static const MessengerTarget* Of(const BMessenger& messenger) {
        return messenger.m_Target.get();
    }
    static BMessenger MessengerTo(std::shared_ptr<MessengerTarget> target);
};

} // namespace BPrivate
