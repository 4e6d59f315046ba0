/*
 * Keeps two latches, delivered and answered, under one mutex and one condition variable. Each is
 * set at most once and never cleared, so the first word wins and a wait that starts late returns
 * at once. Both kinds of wait share the condition variable, which is why every change wakes all
 * waiters and each wait tests its own flag.
 */
#include "ReplyWaiter.h"

#include "AppDefs.h"
#include "MessageAccess.h"

namespace BPrivate {

void ReplyWaiter::Delivered(status_t status) {
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (m_Delivered)
        return;
    m_Delivered = true;
    m_DeliveryStatus = status;
    m_Changed.notify_all();
}

status_t ReplyWaiter::WaitDelivered(const Deadline& deadline) {
    std::unique_lock<std::mutex> guard(m_Mutex);
    if (!deadline.Wait(m_Changed, guard, [this] { return m_Delivered; }))
        return B_TIMED_OUT;
    return m_DeliveryStatus;
}

bool ReplyWaiter::Answer(const BMessage& reply) {
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (m_Answered)
        return false;
    m_Answered = true;
    m_Reply = reply;
    // A reply can overtake the word of delivery; this releases a sender still in WaitDelivered. A
    // delivery status that came earlier is kept.
    if (!m_Delivered) {
        m_Delivered = true;
        m_DeliveryStatus = B_OK;
    }
    m_Changed.notify_all();
    return true;
}

bool ReplyWaiter::IsAnswered() const {
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Answered;
}

status_t ReplyWaiter::WaitReply(bigtime_t timeout, BMessage* reply) {
    const Deadline deadline(timeout);
    std::unique_lock<std::mutex> guard(m_Mutex);
    if (!deadline.Wait(m_Changed, guard, [this] { return m_Answered; }))
        return B_TIMED_OUT;
    *reply = m_Reply;
    return B_OK;
}

void ReplyWaiter::Lost() {
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        if (!m_Delivered) {
            m_Delivered = true;
            m_DeliveryStatus = B_BAD_PORT_ID;
            m_Changed.notify_all();
            // The sender learns of the failure from the delivery status, so no B_NO_REPLY is
            // stored as well.
            return;
        }
    }
    // The lock is released by now because Answer takes the same mutex, which is not recursive. If
    // a real reply is there already, Answer drops this one.
    BMessage noReply(B_NO_REPLY);
    MessageAccess::SetIsReply(noReply, true);
    Answer(noReply);
}

} // namespace BPrivate
