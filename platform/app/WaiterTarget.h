// The address of a sender in this process that waits for its reply. Whatever
// is sent here becomes that reply.
#pragma once

#include "MessengerTarget.h"

#include <memory>

namespace BPrivate {

class ReplyWaiter;

class WaiterTarget final : public MessengerTarget {
public:
    explicit WaiterTarget(const std::shared_ptr<ReplyWaiter>& waiter) : m_Waiter(waiter) {}

    // Still waiting and not answered yet.
    bool IsValid() const override;
    bool IsLocal() const override { return true; }
    // B_BAD_PORT_ID when the sender has given up, B_DUPLICATE_REPLY when it
    // has its reply already.
    status_t Deliver(const BMessage& message, const ReplyRoute& route,
                     bigtime_t timeout) const override;
    bool SameAs(const MessengerTarget& other) const override;

    // Null once the sender has given up.
    std::shared_ptr<ReplyWaiter> Waiter() const { return m_Waiter.lock(); }

private:
    std::weak_ptr<ReplyWaiter> m_Waiter; // the sender owns it while it waits
};

} // namespace BPrivate
