// The reply side of BMessage, and the reply targets that its copies share.
#include "Message.h"

#include "AppDefs.h"
#include "LocalTarget.h"
#include "MessageAccess.h"
#include "ReplyTarget.h"

namespace BPrivate {

namespace {

// B_NO_REPLY goes out from a destructor, which must not hang on a peer that
// does not read.
constexpr bigtime_t kNoReplyTimeout = 1000000;

} // namespace

ReplyTarget::ReplyTarget(BMessenger destination, bool senderWaits, bool fromAfar)
    : m_Destination(std::move(destination)), m_SenderWaits(senderWaits), m_FromAfar(fromAfar) {}

// Pays the reply still owed when the last holder of this target lets go: a synchronous sender that
// got no answer receives B_NO_REPLY and stops waiting. That message carries an empty destination
// and senderWaits false, so it owes no reply of its own and the exchange ends there.
ReplyTarget::~ReplyTarget() {
    const MessengerTarget* target = MessengerTarget::Of(m_Destination);
    if (!m_SenderWaits || m_Replied || target == nullptr)
        return;
    BMessage noReply(B_NO_REPLY);
    target->Deliver(noReply, ReplyRoute{BMessenger(), false, true}, kNoReplyTimeout);
}

void ReplyTarget::Attach(BMessage& message, const ReplyRoute& route) {
    std::shared_ptr<ReplyTarget> target;
    // A message from another process gets a target even without a destination, so that
    // IsSourceRemote has one to ask. A local message with no destination gets none, and SendReply
    // on it returns B_BAD_REPLY.
    if (MessengerTarget::Of(route.destination) != nullptr || route.fromAfar)
        target =
            std::make_shared<ReplyTarget>(route.destination, route.senderWaits, route.fromAfar);
    MessageAccess::SetTarget(message, std::move(target));
    MessageAccess::SetIsReply(message, route.isReply);
    MessageAccess::SetWasDelivered(message, false);
}

// Marks the reply as settled without sending one, so the destructor sends no B_NO_REPLY. This
// holds for every copy of the message that shares the target.
void ReplyTarget::Cancel(BMessage& message) {
    if (const std::shared_ptr<ReplyTarget>& target = MessageAccess::Target(message))
        target->m_Replied = true;
}

status_t ReplyTarget::Reply(const BMessage& reply, const BMessenger& replyTo, bigtime_t timeout) {
    // The claim comes before the destination is looked at and is not given back here when delivery
    // fails, so a failed reply still uses up the one allowed.
    if (!Claim())
        return B_DUPLICATE_REPLY;
    const MessengerTarget* target = MessengerTarget::Of(m_Destination);
    if (target == nullptr)
        return B_BAD_REPLY;
    return target->Deliver(reply, ReplyRoute{replyTo, false, true}, timeout);
}

status_t ReplyTarget::ReplyAndWait(const BMessage& reply, BMessage* replyToReply,
                                   bigtime_t sendTimeout, bigtime_t replyTimeout) {
    if (!Claim())
        return B_DUPLICATE_REPLY;
    const MessengerTarget* target = MessengerTarget::Of(m_Destination);
    if (target == nullptr)
        return B_BAD_REPLY;
    // The true marks the message as a reply, while SendAndWait makes this side a waiting sender in
    // its turn, owed an answer to its reply.
    return target->SendAndWait(reply, true, replyToReply, sendTimeout, replyTimeout);
}

} // namespace BPrivate

using BPrivate::ReplyTarget;

status_t BMessage::SendReply(uint32 command, BHandler* replyTo) {
    // The reply can live on the stack because Deliver sends a copy.
    BMessage reply(command);
    return SendReply(&reply, replyTo);
}

status_t BMessage::SendReply(BMessage* reply, BHandler* replyTo, bigtime_t timeout) {
    return SendReply(reply, BPrivate::ReplyMessengerFor(replyTo), timeout);
}

status_t BMessage::SendReply(BMessage* reply, BMessenger replyTo, bigtime_t timeout) {
    if (reply == nullptr)
        return B_BAD_VALUE;
    if (m_ReplyTarget == nullptr)
        return B_BAD_REPLY;
    return m_ReplyTarget->Reply(*reply, replyTo, timeout);
}

status_t BMessage::SendReply(uint32 command, BMessage* replyToReply) {
    BMessage reply(command);
    return SendReply(&reply, replyToReply);
}

status_t BMessage::SendReply(BMessage* reply, BMessage* replyToReply, bigtime_t sendTimeout,
                             bigtime_t replyTimeout) {
    // Both pointers are checked before the reply is claimed, so a call with bad arguments leaves
    // the message still answerable.
    if (reply == nullptr || replyToReply == nullptr)
        return B_BAD_VALUE;
    if (m_ReplyTarget == nullptr)
        return B_BAD_REPLY;
    return m_ReplyTarget->ReplyAndWait(*reply, replyToReply, sendTimeout, replyTimeout);
}

bool BMessage::IsSourceWaiting() const {
    return m_ReplyTarget != nullptr && m_ReplyTarget->IsSourceWaiting();
}

bool BMessage::IsSourceRemote() const {
    return m_ReplyTarget != nullptr && m_ReplyTarget->IsRemote();
}

bool BMessage::WasDelivered() const {
    return m_WasDelivered;
}

bool BMessage::IsReply() const {
    return m_IsReply;
}

BMessenger BMessage::ReturnAddress() const {
    // Without a reply target the result is an empty messenger, whose IsValid is false.
    return m_ReplyTarget != nullptr ? m_ReplyTarget->ReturnAddress() : BMessenger();
}
