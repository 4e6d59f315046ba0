// The address of a handler, or of a waiting sender, in another process,
// reached over the connection to it. The target is valid while the
// connection is open, and while it lives the connection counts as in use.
#pragma once

#include "Envelope.h"
#include "MessengerTarget.h"

#include <memory>

namespace BPrivate {

class Connection;

class RemoteTarget final : public MessengerTarget {
public:
    RemoteTarget(std::shared_ptr<Connection> connection, const Address& address);
    ~RemoteTarget() override;
    RemoteTarget(const RemoteTarget&) = delete;
    RemoteTarget& operator=(const RemoteTarget&) = delete;

    bool IsValid() const override;
    bool IsLocal() const override { return false; }
    // A reply can come back to a handler or a waiting sender of this process;
    // B_BAD_HANDLER for a reply address elsewhere. When the sender waits,
    // the delivery counts only once the other process confirms it.
    status_t Deliver(const BMessage& message, const ReplyRoute& route,
                     bigtime_t timeout) const override;
    bool SameAs(const MessengerTarget& other) const override;

private:
    std::shared_ptr<Connection> m_Connection;
    Address m_Address;
};

} // namespace BPrivate
