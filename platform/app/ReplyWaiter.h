// The meeting point of a synchronous send: the sender waits here for word of
// delivery and then for the reply, which another thread, or the connection to
// another process, hands in. A sender that gives up just lets go of it; what
// comes later is dropped.
#pragma once

#include "Deadline.h"
#include "Message.h"

#include <condition_variable>
#include <mutex>

namespace BPrivate {

class ReplyWaiter {
public:
    // Word of delivery (from another process); the first word counts.
    void Delivered(status_t status);
    status_t WaitDelivered(const Deadline& deadline);

    // Takes the reply; false when there is one already. A reply also means
    // that the message was delivered.
    bool Answer(const BMessage& reply);
    bool IsAnswered() const;
    // B_TIMED_OUT when no reply comes in time.
    status_t WaitReply(bigtime_t timeout, BMessage* reply);

    // The way to the receiver is lost: an undelivered message failed with
    // B_BAD_PORT_ID, a delivered one is answered B_NO_REPLY.
    void Lost();

private:
    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Delivered = false;
    status_t m_DeliveryStatus = B_OK;
    bool m_Answered = false;
    BMessage m_Reply;
};

} // namespace BPrivate
