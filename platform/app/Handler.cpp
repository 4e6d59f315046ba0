/*
 * Gives handlers their default behaviour for messages, scripting and locking. MessageReceived
 * answers what the property table covers and hands the rest along the chain of next handlers,
 * whose last one sends the refusal. ResolveSpecifier consults the same table earlier, when the
 * looper looks for the handler that a specifier means. Constructor and destructor tie the
 * handler's token in the registry to its lifetime.
 */
#include "Handler.h"

#include "AppDefs.h"
#include "HandlerRegistry.h"
#include "Looper.h"
#include "Message.h"
#include "PropertyInfo.h"
#include "ScriptingReplies.h"

using BPrivate::HandlerRegistry;

namespace {

constexpr const char* kHandlerSuite = "suite/vnd.Be-handler";

// What every handler answers about itself, in the order of its rows.
enum HandlerProperty : int32 {
    kSuitesProperty,
    kInternalNameProperty,
};

// A match is reported as the index of its row, 0 for "Suites" and 1 for "InternalName", so a row
// added or moved here needs the same change in HandlerProperty. The empty row ends the table.
property_info gHandlerProperties[] = {
    {"Suites",
     {B_GET_PROPERTY},
     {B_DIRECT_SPECIFIER},
     "Returns the scripting suites of the handler as \"suites\", each described in "
     "\"messages\".",
     0,
     {B_STRING_TYPE, B_PROPERTY_INFO_TYPE},
     {},
     {}},
    {"InternalName",
     {B_GET_PROPERTY},
     {B_DIRECT_SPECIFIER},
     "Returns the name of the handler.",
     0,
     {B_STRING_TYPE},
     {},
     {}},
    {},
};

bool IsScriptingMessage(const BMessage& message) {
    switch (message.what) {
    case B_GET_PROPERTY:
    case B_SET_PROPERTY:
    case B_CREATE_PROPERTY:
    case B_DELETE_PROPERTY:
    case B_COUNT_PROPERTIES:
    case B_EXECUTE_PROPERTY:
        return true;
    default:
        // Any other command counts as scripting too once it carries specifiers.
        return message.HasSpecifiers();
    }
}

void ReplySuites(BHandler* handler, BMessage* message) {
    BMessage reply(B_REPLY);
    // The call is virtual, so the reply also holds the suites that subclasses add. The status goes
    // in even on failure, and the sender reads it from "error".
    const status_t status = handler->GetSupportedSuites(&reply);
    reply.AddInt32("error", status);
    message->SendReply(&reply);
}

// The answer at the end of the chain. A scripting message is always answered,
// so that a sender with a reply handler learns of it too.
void ReplyUnclaimed(BMessage* message) {
    if (!IsScriptingMessage(*message)) {
        // An ordinary message that nobody waits on is dropped without a word.
        if (message->IsSourceWaiting())
            message->SendReply(B_MESSAGE_NOT_UNDERSTOOD);
        return;
    }
    BString text("No handler understands this scripting message");
    const char* property = nullptr;
    int32 index = 0;
    // Without a current specifier there is no property to name, and the general text goes out
    // alone.
    if (message->GetCurrentSpecifier(&index, nullptr, nullptr, &property) == B_OK) {
        text += " for the property \"";
        text += property;
        text += "\"";
    }
    BPrivate::ReplyNotUnderstood(message, B_BAD_SCRIPT_SYNTAX, text.String());
}

} // namespace

void BPrivate::ReplyNotUnderstood(BMessage* message, status_t error, const char* text) {
    BMessage reply(B_MESSAGE_NOT_UNDERSTOOD);
    reply.AddInt32("error", error);
    reply.AddString("message", text);
    message->SendReply(&reply);
}

void BPrivate::ReplyResult(BMessage* message, const char* result) {
    BMessage reply(B_REPLY);
    reply.AddString("result", result);
    reply.AddInt32("error", B_OK);
    message->SendReply(&reply);
}

// The result is a row index of the given table. A message without a current specifier gives -1,
// which is no row, so MessageReceived takes its default case.
int32 BPrivate::MatchCurrentSpecifier(BMessage* message, property_info* properties) {
    int32 index = 0;
    BMessage specifier;
    int32 form = 0;
    const char* property = nullptr;
    if (message->GetCurrentSpecifier(&index, &specifier, &form, &property) != B_OK)
        return -1;
    return BPropertyInfo(properties).FindMatch(message, index, &specifier, form, property);
}

BHandler::BHandler(const char* name) : m_Name(name) {
    // Done in the base constructor, so that a BLooper under construction can already ask for its
    // token and set its port under it.
    HandlerRegistry::Default().Add(this);
}

BHandler::~BHandler() {
    // A looper is in its own list of handlers, and ~BLooper has set m_Looper to null for all of
    // them, so this call is not made on a looper that is being destroyed.
    if (m_Looper != nullptr)
        m_Looper->RemoveHandler(this);
    HandlerRegistry::Default().Remove(this);
}

void BHandler::MessageReceived(BMessage* message) {
    if (message->what == B_GET_SUPPORTED_SUITES) {
        ReplySuites(this, message);
        return;
    }
    switch (BPrivate::MatchCurrentSpecifier(message, gHandlerProperties)) {
    case kSuitesProperty:
        ReplySuites(this, message);
        return;
    case kInternalNameProperty:
        BPrivate::ReplyResult(message, Name());
        return;
    default:
        break;
    }
    if (m_NextHandler != nullptr)
        m_NextHandler->MessageReceived(message);
    else
        ReplyUnclaimed(message);
}

BHandler* BHandler::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                     int32 what, const char* property) {
    // Returning this handler ends the looper's search, and the message is then dispatched here.
    // Null means that the message has been dealt with, which is why the refusal is sent before
    // returning it.
    if (BPropertyInfo(gHandlerProperties).FindMatch(message, index, specifier, what, property) >= 0)
        return this;
    BString text("Unknown property \"");
    text += property;
    text += "\" for handler \"";
    text += Name();
    text += "\"";
    BPrivate::ReplyNotUnderstood(message, B_BAD_SCRIPT_SYNTAX, text.String());
    return nullptr;
}

status_t BHandler::GetSupportedSuites(BMessage* data) {
    return add_supported_suite(data, kHandlerSuite, BPropertyInfo(gHandlerProperties));
}

bool BHandler::LockLooper() {
    return LockLooperWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BHandler::LockLooperWithTimeout(bigtime_t timeout) {
    // The wait works on a copy, because m_Looper may change until the lock is held. If it did
    // change, the lock to give back is that of the old looper, not of the one the handler is in
    // now.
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

// Unlocks the looper that the handler has at this moment. A caller that removes the handler while
// holding the lock must unlock through the looper itself, since m_Looper is null by then.
void BHandler::UnlockLooper() {
    if (m_Looper != nullptr)
        m_Looper->Unlock();
}
