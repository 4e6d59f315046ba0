/*
 * Gives targets their default answers for Target and Lock, and builds the synchronous send out of
 * Deliver and a waiter that takes the reply.
 */
#include "MessengerTarget.h"

#include "ReplyWaiter.h"
#include "WaiterTarget.h"

namespace BPrivate {

BHandler* MessengerTarget::Target(BLooper** looper) const {
    if (looper != nullptr)
        *looper = nullptr;
    return nullptr;
}

status_t MessengerTarget::Lock(bigtime_t) const {
    return B_BAD_VALUE;
}

status_t MessengerTarget::SendAndWait(const BMessage& message, bool isReply, BMessage* reply,
                                      bigtime_t deliveryTimeout, bigtime_t replyTimeout) const {
    // Tested before anything is sent, since the calling thread would otherwise wait for a reply
    // only it could give.
    if (IsCallersOwn())
        return B_MESSAGE_TO_SELF;
    auto waiter = std::make_shared<ReplyWaiter>();
    // The waiter is the reply's destination, and senderWaits true makes an unanswered message come
    // back as B_NO_REPLY.
    const ReplyRoute route{MessengerTo(std::make_shared<WaiterTarget>(waiter)), true, isReply};
    const status_t status = Deliver(message, route, deliveryTimeout);
    if (status != B_OK)
        return status;
    return waiter->WaitReply(replyTimeout, reply);
}

BMessenger MessengerTarget::MessengerTo(std::shared_ptr<MessengerTarget> target) {
    BMessenger messenger;
    messenger.m_Target = std::move(target);
    return messenger;
}

} // namespace BPrivate
