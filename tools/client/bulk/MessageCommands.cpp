// Sending the commands of one message and reading their replies.
#include "MessageCommands.h"

#include "ClientExit.h"
#include "EvaluationFields.h"
#include "MessageSpool.h"
#include "PropertyTable.h"
#include "ServerConnection.h"

#include <Errors.h>
#include <Message.h>

#include <AppDefs.h>

#include <algorithm>

namespace client {

namespace {

using Result = MessageOutcome::Result;

// Turns one message into a server command and the reply into a MessageOutcome. Command builds the
// request and Exchange sends it; a caller looks for its own fields in a reply only after Exchange
// has returned true, and on false the outcome is already filled in. TrainFile and Scored follow
// that path, ScoreFile and ScoreText differ in how the message reaches Scored, and
// AskTrainingSettings makes two such exchanges for one answer.
MessageOutcome Failure(std::string detail) {
    return {Result::Failed, std::move(detail)};
}

BMessage Command(uint32 what, PropertyNumbersEnum property, const char* value = nullptr) {
    BMessage command(what);
    command.AddSpecifier(g_PropertyNames[property]);
    if (value != nullptr)
        command.AddString(g_DataName, value);
    return command;
}

// The server's text and the status's, on one line.
std::string FailureText(const BMessage& reply) {
    const int32 error = reply.GetInt32(g_ErrorName, B_ERROR);
    std::string text = reply.GetString(g_MessageName, "");
    text += std::string(text.empty() ? "" : " ") + "(" + StatusText(error) + ")";
    // The text becomes the last column of a tab-separated report line, so a tab or newline in it
    // would break that line apart.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\t'; }, ' ');
    return text;
}

// True when the command ran and succeeded; else failure says what became of
// the message.
bool Exchange(const Options& options, BMessage* command, BMessage* reply, MessageOutcome* failure) {
    const int sent = SendCommand(options, command, reply);
    // Any send status but kSucceeded yields Stopped, which ends the whole run with that status;
    // the two checks below yield Failed, which costs only this message.
    if (sent != kSucceeded) {
        *failure = {Result::Stopped};
        failure->exitStatus = sent;
        return false;
    }
    if (!reply->HasString(g_CommandTextName)) {
        *failure = Failure("the application did not take the command");
        return false;
    }
    if (reply->GetInt32(g_ErrorName, B_ERROR) != B_OK) {
        *failure = Failure(FailureText(*reply));
        return false;
    }
    return true;
}

MessageOutcome Scored(const Options& options, BMessage* command) {
    BMessage reply;
    MessageOutcome outcome;
    if (!Exchange(options, command, &reply, &outcome))
        return outcome;
    // The outcome starts out as Failed, so Scored is set only once the ratio has been found.
    if (reply.FindFloat(g_ResultName, &outcome.ratio) != B_OK)
        return Failure("the reply holds no ratio");
    outcome.result = Result::Scored;
    return outcome;
}

} // namespace

MessageOutcome TrainFile(const Options& options, const std::string& path, bool spam) {
    BMessage command = Command(B_SET_PROPERTY, spam ? PN_SPAM : PN_GENUINE, path.c_str());
    BMessage reply;
    MessageOutcome outcome;
    if (!Exchange(options, &command, &reply, &outcome))
        return outcome;
    if (reply.GetBool(g_SkippedName, false))
        return {Result::Skipped, std::string("already classified as ") + ClassWord(spam)};
    return {Result::Trained};
}

MessageOutcome ScoreFile(const Options& options, const std::string& path) {
    BMessage command = Command(B_SET_PROPERTY, PN_EVALUATE, path.c_str());
    return Scored(options, &command);
}

MessageOutcome ScoreText(const Options& options, std::string_view text) {
    if (FitsStringValue(text)) {
        // c_str() ends at the first NUL, so only text that passed FitsStringValue may go this way.
        BMessage command = Command(B_SET_PROPERTY, PN_EVALUATE_STRING, std::string(text).c_str());
        return Scored(options, &command);
    }
    // The spool is a local that lives until ScoreFile has returned, because the server is given
    // only its path.
    MessageSpool spool;
    const status_t status = spool.Write(text);
    if (status != B_OK)
        return MessageOutcome::Failure("cannot spool the message", status);
    return ScoreFile(options, spool.Path());
}

bool AskTrainingSettings(const Options& options, TrainingSettings* settings,
                         MessageOutcome* failure) {
    BMessage database = Command(B_GET_PROPERTY, PN_DATABASE_FILE);
    BMessage ignoring = Command(B_GET_PROPERTY, PN_IGNORE_PREVIOUS_CLASSIFICATION);
    BMessage databaseReply, ignoringReply;
    // The || leaves the second command unsent when the first fails, and settings is written only
    // when both replies are in.
    if (!Exchange(options, &database, &databaseReply, failure) ||
        !Exchange(options, &ignoring, &ignoringReply, failure))
        return false;
    settings->databaseFile = databaseReply.GetString(g_ResultName, "");
    settings->ignorePreviousClassification = ignoringReply.GetBool(g_ResultName, false);
    return true;
}

} // namespace client
