#include "Looper.h"

#include "HandlerRegistry.h"
#include "LocalTarget.h"
#include "LooperAccess.h"
#include "LooperPort.h"
#include "Message.h"
#include "MessageAccess.h"
#include "MessageQueue.h"
#include "Messenger.h"
#include "ScriptingReplies.h"

#include <algorithm>
#include <pthread.h>
#include <string>
#include <sys/resource.h>

using BPrivate::DeliveredMessage;
using BPrivate::HandlerRegistry;
using BPrivate::LooperAccess;
using BPrivate::LooperPort;

namespace {

// Handlers that hand a specifier on to one another this often, without one
// taking the message, are taken to go round in a circle.
constexpr int kMaxResolveSteps = 64;
constexpr size_t kMaxThreadNameLength = 15;

std::shared_ptr<LooperPort> PortOf(const BLooper* looper) {
    return HandlerRegistry::Default().PortOf(looper);
}

// Thread priorities become nice values, two priority steps to one of nice.
// Raising a thread above normal needs a privilege; without it the thread
// stays at normal priority.
void ApplyPriority(int32 priority) {
    const int nice = std::clamp((B_NORMAL_PRIORITY - priority) / 2, -20, 19);
    if (nice != 0)
        setpriority(PRIO_PROCESS, id_t(find_thread(nullptr)), nice);
}

} // namespace

BLooper::BLooper(const char* name, int32 priority, int32 portCapacity)
    : BHandler(name), m_Queue(new BMessageQueue), m_Priority(priority),
      m_PortCapacity(portCapacity > 0 ? portCapacity : B_LOOPER_PORT_DEFAULT_CAPACITY) {
    HandlerRegistry& registry = HandlerRegistry::Default();
    m_Token = registry.TokenOf(this);
    registry.SetPort(m_Token, std::make_shared<LooperPort>(this, m_Lock, m_Queue, m_PortCapacity));
    m_Lock.Lock();
    AddHandler(this);
}

BLooper::~BLooper() {
    HandlerRegistry& registry = HandlerRegistry::Default();
    const std::shared_ptr<LooperPort> port = registry.PortOf(m_Token);
    registry.RemovePort(m_Token);
    if (port != nullptr)
        port->Close();
    // Deleting the queued messages answers those whose senders wait.
    delete m_Queue;
    for (BHandler* handler : m_Handlers)
        handler->m_Looper = nullptr;
}

thread_id BLooper::Run() {
    const std::shared_ptr<LooperPort> port = PortOf(this);
    if (m_Thread >= 0)
        return B_BAD_THREAD_STATE;
    m_Thread = port->StartThread([this, port] { LooperAccess::RunThread(this, port); });
    Unlock();
    return m_Thread;
}

void BLooper::Quit() {
    const std::shared_ptr<LooperPort> port = PortOf(this);
    if (port == nullptr)
        return;
    if (port->IsLooperThread()) {
        // The thread deletes the looper once the loop has ended.
        LooperAccess::EndLoop(this);
        return;
    }
    m_Quitting = true;
    if (port->StopThread() != BPrivate::ThreadEnd::kEndingAlone)
        delete this;
}

bool BLooper::QuitRequested() {
    return true;
}

status_t BLooper::PostMessage(uint32 command) {
    BMessage message(command);
    return PostMessage(&message);
}

status_t BLooper::PostMessage(BMessage* message) {
    return PostMessage(message, this);
}

status_t BLooper::PostMessage(uint32 command, BHandler* handler, BHandler* replyTo) {
    BMessage message(command);
    return PostMessage(&message, handler, replyTo);
}

status_t BLooper::PostMessage(BMessage* message, BHandler* handler, BHandler* replyTo) {
    if (message == nullptr)
        return B_BAD_VALUE;
    if (handler != nullptr && handler->Looper() != this)
        return B_MISMATCHED_VALUES;
    const BMessenger target(handler, this);
    return target.SendMessage(message, replyTo, 0);
}

void BLooper::DispatchMessage(BMessage* message, BHandler* handler) {
    if (message->what != B_QUIT_REQUESTED || handler != this) {
        handler->MessageReceived(message);
        return;
    }
    const bool agreed = QuitRequested();
    if (message->IsSourceWaiting()) {
        BMessage reply(B_REPLY);
        reply.AddBool("result", agreed);
        message->SendReply(&reply);
    }
    if (agreed)
        Quit();
}

void BLooper::MessageReceived(BMessage* message) {
    BHandler::MessageReceived(message);
}

BHandler* BLooper::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 what,
                                    const char* property) {
    return BHandler::ResolveSpecifier(message, index, specifier, what, property);
}

status_t BLooper::GetSupportedSuites(BMessage* data) {
    return BHandler::GetSupportedSuites(data);
}

BMessage* BLooper::DetachCurrentMessage() {
    BMessage* message = m_CurrentMessage;
    m_CurrentMessage = nullptr;
    return message;
}

bool BLooper::Lock() {
    return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

// Through the port, found by address: a looper that is gone fails to lock
// instead of being touched.
status_t BLooper::LockWithTimeout(bigtime_t timeout) {
    const std::shared_ptr<LooperPort> port = PortOf(this);
    return port != nullptr ? port->Lock(timeout) : B_BAD_VALUE;
}

void BLooper::Unlock() {
    m_Lock.Unlock();
}

bool BLooper::IsLocked() const {
    return m_Lock.IsLocked();
}

void BLooper::AddHandler(BHandler* handler) {
    if (handler == nullptr || handler->m_Looper != nullptr)
        return;
    handler->m_Looper = this;
    m_Handlers.push_back(handler);
    if (handler != this && handler->m_NextHandler == nullptr)
        handler->m_NextHandler = this;
}

bool BLooper::RemoveHandler(BHandler* handler) {
    if (handler == nullptr || handler == this || handler->m_Looper != this)
        return false;
    m_Handlers.erase(std::find(m_Handlers.begin(), m_Handlers.end(), handler));
    handler->m_Looper = nullptr;
    if (handler->m_NextHandler == this)
        handler->m_NextHandler = nullptr;
    if (m_PreferredHandler == handler)
        m_PreferredHandler = nullptr;
    return true;
}

BHandler* BLooper::HandlerAt(int32 index) const {
    if (index < 0 || index >= CountHandlers())
        return nullptr;
    return m_Handlers[size_t(index)];
}

// Returns with the looper locked when it ends on a quit, so that nobody can
// take the looper between its last message and its end.
void BLooper::Loop() {
    const std::shared_ptr<LooperPort> port = PortOf(this);
    for (;;) {
        BMessage* message = port->Next();
        m_Lock.Lock();
        if (message == nullptr || port->IsQuitting()) {
            delete message;
            return;
        }
        LooperAccess::HandleMessage(this, message);
        if (m_Quitting)
            return;
        m_Lock.Unlock();
        MessageDone();
    }
}

void BLooper::MessageDone() {}

namespace BPrivate {

void LooperAccess::EndLoop(BLooper* looper) {
    looper->m_Quitting = true;
    if (const std::shared_ptr<LooperPort> port = PortOf(looper))
        port->RequestQuit();
}

void LooperAccess::HandleMessage(BLooper* looper, BMessage* message) {
    MessageAccess::SetWasDelivered(*message, true);
    looper->m_CurrentMessage = message;
    BHandler* handler = AddressedHandler(looper, *message);
    if (handler != nullptr && message->HasSpecifiers())
        handler = ResolveSpecifiers(looper, message, handler);
    if (handler != nullptr)
        looper->DispatchMessage(message, handler);
    delete looper->m_CurrentMessage;
    looper->m_CurrentMessage = nullptr;
}

// Messages put straight into the queue, not through the port, go to the
// looper itself. A handler that has gone since the message was sent gets
// nothing.
BHandler* LooperAccess::AddressedHandler(BLooper* looper, const BMessage& message) {
    const auto* delivered = dynamic_cast<const DeliveredMessage*>(&message);
    const int32 token = delivered != nullptr ? delivered->HandlerToken() : looper->m_Token;
    if (token == kPreferredHandler)
        return looper->m_PreferredHandler != nullptr ? looper->m_PreferredHandler : looper;
    return HandlerRegistry::Default().HandlerIn(token, looper);
}

// Asks each handler in turn for the one that takes the current specifier,
// until one takes it itself. Null when a handler has answered the message
// already or it went on to another looper.
BHandler* LooperAccess::ResolveSpecifiers(BLooper* looper, BMessage* message, BHandler* handler) {
    for (int step = 0; step < kMaxResolveSteps; step++) {
        int32 index = 0;
        int32 what = 0;
        const char* property = nullptr;
        BMessage specifier;
        if (message->GetCurrentSpecifier(&index, &specifier, &what, &property) != B_OK)
            return handler;
        BHandler* next = handler->ResolveSpecifier(message, index, &specifier, what, property);
        if (next == nullptr || next == handler)
            return next;
        if (next->Looper() != looper) {
            Forward(looper, next);
            return nullptr;
        }
        handler = next;
    }
    ReplyNotUnderstood(message, B_BAD_SCRIPT_SYNTAX, "The specifiers lead round in a circle");
    return nullptr;
}

// The current message goes on to a handler of another looper, still owing
// its reply to the sender.
void LooperAccess::Forward(BLooper* looper, BHandler* handler) {
    const std::unique_ptr<BMessage> message(looper->DetachCurrentMessage());
    const int32 token = HandlerRegistry::Default().TokenOf(handler);
    std::unique_ptr<BMessage> copy = std::make_unique<DeliveredMessage>(*message, token);
    const std::shared_ptr<LooperPort> port = PortOf(handler->Looper());
    if (port != nullptr)
        port->Post(copy, 0);
}

void LooperAccess::RunThread(BLooper* looper, const std::shared_ptr<LooperPort>& port) {
    std::string name(looper->Name());
    name.resize(std::min(name.size(), kMaxThreadNameLength));
    pthread_setname_np(pthread_self(), name.c_str());
    ApplyPriority(looper->m_Priority);
    looper->Loop();
    if (port->FinishThread())
        delete looper;
    else
        looper->Unlock();
}

} // namespace BPrivate
