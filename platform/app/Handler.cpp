#include "Handler.h"

#include "AppDefs.h"
#include "HandlerRegistry.h"
#include "Looper.h"
#include "Message.h"
#include "ScriptingReplies.h"

using BPrivate::HandlerRegistry;

namespace {

constexpr const char* kHandlerSuite = "suite/vnd.Be-handler";

} // namespace

void BPrivate::ReplyNotUnderstood(BMessage* message, status_t error, const char* text) {
    BMessage reply(B_MESSAGE_NOT_UNDERSTOOD);
    reply.AddInt32("error", error);
    reply.AddString("message", text);
    message->SendReply(&reply);
}

BHandler::BHandler(const char* name) : m_Name(name) {
    HandlerRegistry::Default().Add(this);
}

BHandler::~BHandler() {
    if (m_Looper != nullptr)
        m_Looper->RemoveHandler(this);
    HandlerRegistry::Default().Remove(this);
}

void BHandler::MessageReceived(BMessage* message) {
    if (message->what == B_GET_SUPPORTED_SUITES) {
        BMessage reply(B_REPLY);
        const status_t status = GetSupportedSuites(&reply);
        reply.AddInt32("error", status);
        message->SendReply(&reply);
        return;
    }
    if (m_NextHandler != nullptr) {
        m_NextHandler->MessageReceived(message);
        return;
    }
    if (message->IsSourceWaiting())
        message->SendReply(B_MESSAGE_NOT_UNDERSTOOD);
}

BHandler* BHandler::ResolveSpecifier(BMessage* message, int32, BMessage*, int32,
                                     const char* property) {
    BString text("Unknown property \"");
    text += property;
    text += "\" for handler \"";
    text += Name();
    text += "\"";
    BPrivate::ReplyNotUnderstood(message, B_BAD_SCRIPT_SYNTAX, text.String());
    return nullptr;
}

status_t BHandler::GetSupportedSuites(BMessage* data) {
    if (data == nullptr)
        return B_BAD_VALUE;
    return data->AddString("suites", kHandlerSuite);
}

bool BHandler::LockLooper() {
    return LockLooperWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BHandler::LockLooperWithTimeout(bigtime_t timeout) {
    BLooper* looper = m_Looper;
    if (looper == nullptr)
        return B_BAD_VALUE;
    const status_t status = looper->LockWithTimeout(timeout);
    if (status != B_OK)
        return status;
    // The handler may have moved while this thread waited.
    if (m_Looper != looper) {
        looper->Unlock();
        return B_MISMATCHED_VALUES;
    }
    return B_OK;
}

void BHandler::UnlockLooper() {
    if (m_Looper != nullptr)
        m_Looper->Unlock();
}
