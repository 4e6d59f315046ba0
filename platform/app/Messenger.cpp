/*
 * Turns a handler, a looper or an application signature into a shared target, and forwards the
 * messenger's calls to it. A constructor that fails leaves the target null and reports why through
 * result, so later calls must cope with having no target: sends return B_BAD_PORT_ID and IsValid
 * is false. The overloads of SendMessage narrow down to two paths, Deliver for an asynchronous
 * send and SendAndWait for one that waits for its reply. Copies share the target, which never
 * changes.
 */
#include "Messenger.h"

#include "AppSignature.h"
#include "Application.h"
#include "Envelope.h"
#include "HandlerRegistry.h"
#include "LocalTarget.h"
#include "LooperAccess.h"
#include "LooperPort.h"
#include "Message.h"
#include "RemoteHub.h"
#include "RemoteTarget.h"
#include "RuntimeDirectory.h"

#include <strings.h>

using BPrivate::HandlerRegistry;
using BPrivate::LocalTarget;
using BPrivate::LooperAccess;
using BPrivate::ReplyRoute;

namespace {

// The running application with that signature in another process.
status_t RemoteApplication(const char* signature,
                           std::shared_ptr<BPrivate::MessengerTarget>* target) {
    // Looks up the socket path for the signature, connects to it and aims at the preferred handler
    // of the application looper. Either step failing gives B_ERROR and leaves *target untouched.
    std::string socketPath;
    std::string lockPath;
    if (BPrivate::ApplicationSocketPath(signature, &socketPath, &lockPath) != B_OK)
        return B_ERROR;
    std::shared_ptr<BPrivate::Connection> connection;
    if (BPrivate::RemoteHub::Default().Connect(socketPath, &connection) != B_OK)
        return B_ERROR;
    *target = std::make_shared<BPrivate::RemoteTarget>(
        connection,
        BPrivate::Address::Handler(BPrivate::kApplicationLooper, BPrivate::kPreferredHandler));
    return B_OK;
}

} // namespace

BMessenger::BMessenger() = default;

BMessenger::BMessenger(const BHandler* handler, const BLooper* looper, status_t* result) {
    status_t status = B_OK;
    if (handler != nullptr) {
        // The handler's own looper decides; the looper argument only has to agree with it when
        // given. A handler without a looper fails first, with B_BAD_HANDLER, whatever looper was
        // passed.
        const BLooper* owner = handler->Looper();
        if (owner == nullptr)
            status = B_BAD_HANDLER;
        else if (looper != nullptr && looper != owner)
            status = B_MISMATCHED_VALUES;
        else
            m_Target = std::make_shared<LocalTarget>(LooperAccess::Token(owner),
                                                     HandlerRegistry::Default().TokenOf(handler));
    } else if (looper != nullptr) {
        // The target gets the looper's token and a marker for the preferred handler, with no
        // particular handler named.
        m_Target =
            std::make_shared<LocalTarget>(LooperAccess::Token(looper), BPrivate::kPreferredHandler);
    } else {
        status = B_BAD_VALUE;
    }
    if (result != nullptr)
        *result = status;
}

// One copy of an application runs per user, so the team says nothing more.
BMessenger::BMessenger(const char* signature, team_id, status_t* result) {
    status_t status = B_OK;
    // Read once, so that the null test and the uses below see the same pointer. Our own signature
    // is compared, ignoring case, before any socket is tried, so a message to this application
    // stays in the process.
    const BApplication* application = be_app;
    if (!BPrivate::IsValidAppSignature(signature))
        status = B_BAD_VALUE;
    else if (application != nullptr && strcasecmp(application->Signature(), signature) == 0)
        m_Target = std::make_shared<LocalTarget>(LooperAccess::Token(application),
                                                 BPrivate::kPreferredHandler);
    else
        status = RemoteApplication(signature, &m_Target);
    if (result != nullptr)
        *result = status;
}

BMessenger::BMessenger(const BMessenger& other) = default;

BMessenger& BMessenger::operator=(const BMessenger& other) = default;

BMessenger::~BMessenger() = default;

bool BMessenger::IsValid() const {
    return m_Target != nullptr && m_Target->IsValid();
}

bool BMessenger::IsTargetLocal() const {
    return m_Target != nullptr && m_Target->IsLocal();
}

BHandler* BMessenger::Target(BLooper** looper) const {
    if (m_Target == nullptr) {
        // The caller's looper pointer is cleared too, so it never keeps a stale value when there
        // is no target.
        if (looper != nullptr)
            *looper = nullptr;
        return nullptr;
    }
    return m_Target->Target(looper);
}

bool BMessenger::LockTarget() const {
    return LockTargetWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BMessenger::LockTargetWithTimeout(bigtime_t timeout) const {
    // B_BAD_VALUE is also what MessengerTarget::Lock returns for a kind of target that does not
    // override it.
    return m_Target != nullptr ? m_Target->Lock(timeout) : B_BAD_VALUE;
}

status_t BMessenger::SendMessage(uint32 command, BHandler* replyTo) const {
    BMessage message(command);
    return SendMessage(&message, replyTo);
}

status_t BMessenger::SendMessage(BMessage* message, BHandler* replyTo, bigtime_t timeout) const {
    return SendMessage(message, BPrivate::ReplyMessengerFor(replyTo), timeout);
}

status_t BMessenger::SendMessage(BMessage* message, BMessenger replyTo, bigtime_t timeout) const {
    if (message == nullptr)
        return B_BAD_VALUE;
    if (m_Target == nullptr)
        return B_BAD_PORT_ID;
    // The first false says that the sender does not wait, so dropping the message unanswered sends
    // no B_NO_REPLY; the second, that this is not a reply.
    return m_Target->Deliver(*message, ReplyRoute{replyTo, false, false}, timeout);
}

status_t BMessenger::SendMessage(uint32 command, BMessage* reply) const {
    BMessage message(command);
    return SendMessage(&message, reply);
}

status_t BMessenger::SendMessage(BMessage* message, BMessage* reply, bigtime_t deliveryTimeout,
                                 bigtime_t replyTimeout) const {
    if (message == nullptr || reply == nullptr)
        return B_BAD_VALUE;
    if (m_Target == nullptr)
        return B_BAD_PORT_ID;
    return m_Target->SendAndWait(*message, false, reply, deliveryTimeout, replyTimeout);
}

bool BMessenger::operator==(const BMessenger& other) const {
    // With a null on either side the pointers are compared, so two empty messengers are equal and
    // an empty one differs from one with a target. Otherwise SameAs decides, as messengers built
    // separately may have distinct target objects for the same address.
    if (m_Target == nullptr || other.m_Target == nullptr)
        return m_Target == other.m_Target;
    return m_Target->SameAs(*other.m_Target);
}
