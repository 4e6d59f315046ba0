/*
 * Hands a message to a waiting sender as its reply. The waiter is held weakly and locked for each
 * call, so it cannot vanish during one.
 */
#include "WaiterTarget.h"

#include "ReplyTarget.h"
#include "ReplyWaiter.h"

namespace BPrivate {

bool WaiterTarget::IsValid() const {
    const std::shared_ptr<ReplyWaiter> waiter = m_Waiter.lock();
    return waiter != nullptr && !waiter->IsAnswered();
}

status_t WaiterTarget::Deliver(const BMessage& message, const ReplyRoute& route, bigtime_t) const {
    const std::shared_ptr<ReplyWaiter> waiter = m_Waiter.lock();
    if (waiter == nullptr)
        return B_BAD_PORT_ID;
    BMessage copy(message);
    // Attached before Answer, which stores its own copy and wakes the sender.
    ReplyTarget::Attach(copy, route);
    if (waiter->Answer(copy))
        return B_OK;
    // The refusal is told by the status; without Cancel, dropping the copy could also send
    // B_NO_REPLY.
    ReplyTarget::Cancel(copy);
    return B_DUPLICATE_REPLY;
}

bool WaiterTarget::SameAs(const MessengerTarget& other) const {
    const auto* waiter = dynamic_cast<const WaiterTarget*>(&other);
    // Compares ownership, not pointers, so the answer stays the same after the waiter is gone,
    // when lock would give null for both.
    return waiter != nullptr && !m_Waiter.owner_before(waiter->m_Waiter) &&
           !waiter->m_Waiter.owner_before(m_Waiter);
}

} // namespace BPrivate
