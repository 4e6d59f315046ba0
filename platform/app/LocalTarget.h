// The address of a handler in a looper of this process, by tokens: sending
// to a handler or looper that is gone fails with B_BAD_PORT_ID.
#pragma once

#include "MessengerTarget.h"

namespace BPrivate {

class LocalTarget final : public MessengerTarget {
public:
    // handlerToken is kPreferredHandler for the looper's preferred handler.
    LocalTarget(int32 looperToken, int32 handlerToken)
        : m_LooperToken(looperToken), m_HandlerToken(handlerToken) {}

    bool IsValid() const override;
    bool IsLocal() const override { return true; }
    BHandler* Target(BLooper** looper) const override;
    status_t Lock(bigtime_t timeout) const override;
    bool IsCallersOwn() const override;
    // Never waits when the calling thread is the looper's own.
    status_t Deliver(const BMessage& message, const ReplyRoute& route,
                     bigtime_t timeout) const override;
    bool SameAs(const MessengerTarget& other) const override;

    // For the connection thread, which must never wait for a looper: queues
    // whatever the queue holds already.
    status_t DeliverBeyondCapacity(const BMessage& message, const ReplyRoute& route) const;

    int32 LooperToken() const { return m_LooperToken; }
    int32 HandlerToken() const { return m_HandlerToken; }

private:
    status_t Post(const BMessage& message, const ReplyRoute& route, bigtime_t timeout,
                  bool beyondCapacity) const;

    int32 m_LooperToken;
    int32 m_HandlerToken;
};

BMessenger LocalMessenger(int32 looperToken, int32 handlerToken);

// Where replies go when no reply handler is named: the handler, or else the
// application while there is one.
BMessenger ReplyMessengerFor(const BHandler* handler);

} // namespace BPrivate
