/*
 * Sends a message to another process as one frame over a shared connection. Deliver turns the
 * reply route into an address the other process can send back to, encodes it with the message and
 * writes the frame. When the route leads to a waiting sender, its waiter is entered with the
 * connection before the write, and Deliver then blocks on that waiter until word of delivery
 * comes. One deadline covers both the write and the wait.
 */
#include "RemoteTarget.h"

#include "Connection.h"
#include "LocalTarget.h"
#include "Message.h"
#include "MessageAccess.h"
#include "ReplyWaiter.h"
#include "WaiterTarget.h"

namespace BPrivate {

namespace {

// The reply address of route as the other process names it, and the waiter
// that wants word of delivery, if any.
status_t ReplyAddress(const ReplyRoute& route, Connection& connection, Address* address,
                      std::shared_ptr<ReplyWaiter>* waiter) {
    const MessengerTarget* back = MessengerTarget::Of(route.destination);
    // Without a destination both outputs keep the caller's values, a default Address and a null
    // waiter, so Deliver returns as soon as the frame is written.
    if (back == nullptr)
        return B_OK;
    if (const auto* local = dynamic_cast<const LocalTarget*>(back)) {
        *address = Address::Handler(local->LooperToken(), local->HandlerToken());
        return B_OK;
    }
    if (const auto* waiting = dynamic_cast<const WaiterTarget*>(back)) {
        *waiter = waiting->Waiter();
        // The target holds its waiter weakly; null means the sender has let go of it, so the
        // message is not sent at all.
        if (*waiter == nullptr)
            return B_BAD_PORT_ID;
        *address = Address::Waiter(connection.AddWaiter(*waiter));
        return B_OK;
    }
    return B_BAD_HANDLER;
}

} // namespace

RemoteTarget::RemoteTarget(std::shared_ptr<Connection> connection, const Address& address)
    : m_Connection(std::move(connection)), m_Address(address) {
    m_Connection->AddUser();
}

RemoteTarget::~RemoteTarget() {
    m_Connection->RemoveUser();
}

bool RemoteTarget::IsValid() const {
    return m_Connection->IsOpen();
}

status_t RemoteTarget::Deliver(const BMessage& message, const ReplyRoute& route,
                               bigtime_t timeout) const {
    const Deadline deadline(timeout);
    if (!m_Connection->IsOpen())
        return B_BAD_PORT_ID;
    Envelope envelope{m_Address, Address()};
    std::shared_ptr<ReplyWaiter> waiter;
    status_t status = ReplyAddress(route, *m_Connection, &envelope.replyTo, &waiter);
    if (status != B_OK)
        return status;
    // The caller's message is const, so the reply flag is set on a copy.
    BMessage copy(message);
    MessageAccess::SetIsReply(copy, route.isReply);
    std::string frame;
    status = EncodeMessageFrame(envelope, copy, &frame);
    if (status == B_OK)
        status = m_Connection->Write(frame, deadline);
    if (status == B_OK && waiter != nullptr)
        status = waiter->WaitDelivered(deadline);
    return status;
}

bool RemoteTarget::SameAs(const MessengerTarget& other) const {
    const auto* remote = dynamic_cast<const RemoteTarget*>(&other);
    // Connections are compared by identity: the same address over two Connection objects gives two
    // different targets.
    return remote != nullptr && remote->m_Connection == m_Connection &&
           remote->m_Address.kind == m_Address.kind &&
           remote->m_Address.looper == m_Address.looper &&
           remote->m_Address.handler == m_Address.handler &&
           remote->m_Address.waiter == m_Address.waiter;
}

} // namespace BPrivate
