/*
 * Acts on a looper and handler known only by their tokens. Each operation looks the port up in the
 * registry again, so nothing here needs updating when a looper goes. Both ways of delivering meet
 * in Post, which checks the tokens, copies the message, attaches the reply route and hands the
 * copy to the port.
 */
#include "LocalTarget.h"

#include "HandlerRegistry.h"
#include "LooperPort.h"
#include "ReplyTarget.h"

namespace BPrivate {

bool LocalTarget::IsValid() const {
    const HandlerRegistry& registry = HandlerRegistry::Default();
    // The preferred handler has no token of its own to look up, so the looper's port alone
    // decides.
    return registry.PortOf(m_LooperToken) != nullptr &&
           (m_HandlerToken == kPreferredHandler || registry.Contains(m_HandlerToken));
}

// A null result with a looper filled in means the preferred handler, or a handler that is no
// longer in that looper. With both null, the looper itself is gone.
BHandler* LocalTarget::Target(BLooper** looper) const {
    const HandlerRegistry& registry = HandlerRegistry::Default();
    const std::shared_ptr<LooperPort> port = registry.PortOf(m_LooperToken);
    BLooper* owner = port != nullptr ? port->Looper() : nullptr;
    if (looper != nullptr)
        *looper = owner;
    if (owner == nullptr || m_HandlerToken == kPreferredHandler)
        return nullptr;
    return registry.HandlerIn(m_HandlerToken, owner);
}

status_t LocalTarget::Lock(bigtime_t timeout) const {
    // The shared pointer keeps the port alive during the wait, even if the looper leaves the
    // registry meanwhile.
    const std::shared_ptr<LooperPort> port = HandlerRegistry::Default().PortOf(m_LooperToken);
    return port != nullptr ? port->Lock(timeout) : B_BAD_VALUE;
}

bool LocalTarget::IsCallersOwn() const {
    const std::shared_ptr<LooperPort> port = HandlerRegistry::Default().PortOf(m_LooperToken);
    return port != nullptr && port->IsCallersOwn();
}

status_t LocalTarget::Deliver(const BMessage& message, const ReplyRoute& route,
                              bigtime_t timeout) const {
    return Post(message, route, timeout, false);
}

status_t LocalTarget::DeliverBeyondCapacity(const BMessage& message,
                                            const ReplyRoute& route) const {
    return Post(message, route, 0, true);
}

status_t LocalTarget::Post(const BMessage& message, const ReplyRoute& route, bigtime_t timeout,
                           bool beyondCapacity) const {
    const HandlerRegistry& registry = HandlerRegistry::Default();
    const std::shared_ptr<LooperPort> port = registry.PortOf(m_LooperToken);
    // This asks only whether the handler exists. Whether it is still in this looper is checked
    // when the looper takes the message from its queue, and a handler that has moved away gets
    // nothing.
    if (port == nullptr ||
        (m_HandlerToken != kPreferredHandler && !registry.Contains(m_HandlerToken)))
        return B_BAD_PORT_ID;
    std::unique_ptr<BMessage> copy = std::make_unique<DeliveredMessage>(message, m_HandlerToken);
    // The route must be on the copy before it is queued, because the looper's thread may handle
    // the message as soon as it is posted.
    ReplyTarget::Attach(*copy, route);
    // A looper that waited for room in its own queue would wait for ever.
    const status_t status = beyondCapacity ? port->PostBeyondCapacity(copy)
                                           : port->Post(copy, port->IsLooperThread() ? 0 : timeout);
    // After a failure the copy still belongs to this function and is deleted on return. The sender
    // learns of the failure from the status, so the reply route is cancelled first.
    if (status != B_OK)
        ReplyTarget::Cancel(*copy);
    return status;
}

// Compares tokens, not the handlers they lead to: a target for the preferred handler differs from
// one that names the same handler by its token.
bool LocalTarget::SameAs(const MessengerTarget& other) const {
    const auto* local = dynamic_cast<const LocalTarget*>(&other);
    return local != nullptr && local->m_LooperToken == m_LooperToken &&
           local->m_HandlerToken == m_HandlerToken;
}

BMessenger LocalMessenger(int32 looperToken, int32 handlerToken) {
    return MessengerTarget::MessengerTo(std::make_shared<LocalTarget>(looperToken, handlerToken));
}

BMessenger ReplyMessengerFor(const BHandler* handler) {
    if (handler != nullptr)
        return BMessenger(handler);
    const int32 application = HandlerRegistry::Default().ApplicationToken();
    // The application's token serves as looper and as handler, so replies reach the application
    // object itself and not its preferred handler.
    return application != kNoToken ? LocalMessenger(application, application) : BMessenger();
}

} // namespace BPrivate
