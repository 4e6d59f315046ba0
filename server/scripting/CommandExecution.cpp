// The execution of one scripting command: its argument, its command text,
// the check of its value against the kind that its property takes, the
// operation of its row of the property table, and exactly one reply.
#include "CWKApp.h"
#include "CommandTextExcerpt.h"
#include "DatabaseFile.h"
#include "ErrorReporting.h"
#include "ErrorText.h"
#include "EvaluationFields.h"
#include "Globals.h"
#include "PropertyTable.h"

#include <AppDefs.h>
#include <Cursor.h>
#include <Errors.h>
#include <FormatText.h>
#include <Message.h>
#include <Path.h>
#include <StorageDefs.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <strings.h>

namespace {

// The longest "data" string of a property whose argument is not the text of
// a message. Every error text that embeds an argument fits the buffer.
constexpr size_t kMaxArgumentLength = 1023;
// A reply goes out within half a second, plus, for a large one (the reply to
// a string command repeats the whole message), the time that its bytes take
// at a slow reader's pace. A sender that stops reading holds the application
// thread no longer than that.
constexpr bigtime_t kReplyTimeout = 500000;
constexpr bigtime_t kReplyBytesPerSecond = bigtime_t(16) << 20;

bigtime_t ReplyTimeout(const BMessage& reply) {
    const ssize_t size = reply.FlattenedSize();
    return kReplyTimeout + (size > 0 ? bigtime_t(size) * 1000000 / kReplyBytesPerSecond : 0);
}

// The "data" field of a request: a string if there is one, else a bool,
// else an int32.
struct Argument {
    enum Kind { None, String, Bool, Int32 };
    Kind kind = None;
    const char* string = nullptr;
    ssize_t stringSize = 0; // the bytes stored, the terminating NUL included
    bool boolean = false;
    int32 integer = 0;

    // Up to the first NUL, wherever the sender put it; only the evaluation
    // of a message text takes every stored byte.
    size_t StringLength() const { return strnlen(string, size_t(stringSize)); }
};

Argument FindArgument(const BMessage& request) {
    Argument argument;
    const void* data = nullptr;
    if (request.FindData(g_DataName, B_STRING_TYPE, &data, &argument.stringSize) == B_OK &&
        argument.stringSize > 0) {
        argument.kind = Argument::String;
        argument.string = static_cast<const char*>(data);
    } else if (request.FindBool(g_DataName, &argument.boolean) == B_OK) {
        argument.kind = Argument::Bool;
    } else if (request.FindInt32(g_DataName, &argument.integer) == B_OK) {
        argument.kind = Argument::Int32;
    }
    return argument;
}

// The path with its last component cut to the longest leaf name that still
// leaves room for the backup suffix of the database file.
std::string WithLeafCut(std::string path) {
    const size_t maxLeafLength = size_t(B_FILE_NAME_LENGTH - 1) - strlen(g_BackupSuffix);
    const size_t end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return path;
    const size_t slash = path.rfind('/', end);
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t length = end + 1 - start;
    if (length > maxLeafLength)
        path.erase(start + maxLeafLength, length - maxLeafLength);
    return path;
}

// One command on its way from the request to the reply. Its command is the
// request's, one of those that the row takes.
class ScriptingCommand {
public:
    ScriptingCommand(CWKApp& app, BMessage* request, const property_info& row)
        : m_App(app), m_Request(request), m_Command(request->what), m_Name(row.name),
          m_Number(row.extra_data) {}

    void Run() {
        status_t status = Recognise();
        if (status == B_OK)
            status = CheckValue();
        if (status == B_OK)
            status = Execute();
        Reply(status);
    }

private:
    status_t Recognise();
    void AppendArgument();
    status_t CheckValue();
    status_t Execute();
    void Reply(status_t status);

    status_t DatabaseFile();
    status_t SetDatabaseFile();
    status_t LeaveDatabase();
    status_t FileTraining(bool spam);
    status_t StringTraining(bool spam);
    status_t BoolSetting(bool& setting);
    status_t IntegerSetting(uint32& setting);
    status_t Purge();
    status_t Evaluate();
    status_t EvaluateString();
    status_t ResetToDefaults();
    template <typename Mode>
    status_t ModeSetting(Mode& mode, const char* const names[], int32 count, const char* kind);

    status_t LoadedCount(const uint32& count);
    bool HasString() const { return m_Argument.kind == Argument::String; }
    status_t MissingString(const char* description);
    status_t Unsupported();
    status_t Checked(status_t addStatus);
    void MarkSettings() { m_App.m_SettingsHaveChanged = true; }
    [[gnu::format(printf, 3, 4)]] status_t Fail(status_t status, const char* format, ...);

    CWKApp& m_App;
    BMessage* m_Request;
    const uint32 m_Command;
    const char* const m_Name;
    const uint32 m_Number;
    Argument m_Argument;
    BString m_CommandText;
    BMessage m_Reply{B_MESSAGE_NOT_UNDERSTOOD};
    char m_ErrorText[g_ErrorTextSize] = {};
};

// Takes the argument and spells the command. The two failures here leave
// the reply as not understood, without a command text.
status_t ScriptingCommand::Recognise() {
    m_Argument = FindArgument(*m_Request);
    if (HasString() && PropertyValueKind(m_Number) != ValueKind::MessageText &&
        m_Argument.StringLength() > kMaxArgumentLength)
        return Fail(B_NAME_TOO_LONG,
                    "\"data\" string of a scripting message is too long, for SET %s action",
                    m_Name);
    const CommandSpelling* spelling = FindCommandSpelling(m_Command);
    if (spelling == nullptr)
        return Fail(B_ERROR, "Bug: scripting command for \"%s\" has an unknown action code %d",
                    m_Name, int(m_Command));

    m_CommandText = spelling->verb;
    m_CommandText += m_Name;
    AppendArgument();
    m_Reply.what = B_REPLY;
    return Checked(m_Reply.AddString(g_CommandTextName, m_CommandText));
}

void ScriptingCommand::AppendArgument() {
    switch (m_Argument.kind) {
    case Argument::String:
        m_CommandText += " \"";
        m_CommandText += m_Argument.string;
        m_CommandText += "\"";
        break;
    case Argument::Bool:
        m_CommandText += m_Argument.boolean ? " true" : " false";
        break;
    case Argument::Int32:
        m_CommandText += (" " + std::to_string(m_Argument.integer)).c_str();
        break;
    case Argument::None:
        break;
    }
}

// The value of a set command must be of the kind that its property takes; a
// mode name is checked against the modes when the mode is set.
status_t ScriptingCommand::CheckValue() {
    if (m_Command != B_SET_PROPERTY)
        return B_OK;
    switch (PropertyValueKind(m_Number)) {
    case ValueKind::PathName:
    case ValueKind::MessageText:
        return HasString() ? B_OK : MissingString(g_PropertyValues[m_Number].description);
    case ValueKind::Bool:
        if (m_Argument.kind == Argument::Bool)
            return B_OK;
        return Fail(B_BAD_TYPE,
                    "You need to specify a boolean (true/yes, false/no) for the SET %s command",
                    m_Name);
    case ValueKind::Int32:
        if (m_Argument.kind == Argument::Int32)
            return B_OK;
        return Fail(B_BAD_TYPE, "You need to specify a 32 bit integer for the SET %s command",
                    m_Name);
    case ValueKind::ModeName:
    case ValueKind::None:
        break;
    }
    return B_OK;
}

status_t ScriptingCommand::Execute() {
    switch (m_Number) {
    case PN_DATABASE_FILE:
        return DatabaseFile();
    case PN_SPAM:
        return FileTraining(true);
    case PN_SPAM_STRING:
        return StringTraining(true);
    case PN_GENUINE:
        return FileTraining(false);
    case PN_GENUINE_STRING:
        return StringTraining(false);
    case PN_IGNORE_PREVIOUS_CLASSIFICATION:
        return BoolSetting(m_App.m_IgnorePreviousClassification);
    case PN_SERVER_MODE:
        // Takes effect at once: the next message shown goes to its new place.
        return BoolSetting(g_ServerMode);
    case PN_FLUSH:
        return m_Command == B_EXECUTE_PROPERTY ? m_App.SaveDatabaseIfNeeded(m_ErrorText)
                                               : Unsupported();
    case PN_PURGE_AGE:
        return IntegerSetting(m_App.m_PurgeAge);
    case PN_PURGE_POPULARITY:
        return IntegerSetting(m_App.m_PurgePopularity);
    case PN_PURGE:
        return Purge();
    case PN_OLDEST:
        return m_Command == B_GET_PROPERTY ? LoadedCount(m_App.m_OldestAge) : Unsupported();
    case PN_EVALUATE:
        return Evaluate();
    case PN_EVALUATE_STRING:
        return EvaluateString();
    case PN_RESET_TO_DEFAULTS:
        return ResetToDefaults();
    case PN_INSTALL_THINGS:
        return m_Command == B_EXECUTE_PROPERTY ? m_App.InstallThings(m_ErrorText) : Unsupported();
    case PN_TOKENIZE_MODE:
        return ModeSetting(m_App.m_TokenizeMode, g_TokenizeModeNames, g_TokenizeModeCount,
                           "tokenize mode");
    case PN_SCORING_MODE:
        return ModeSetting(m_App.m_ScoringMode, g_ScoringModeNames, g_ScoringModeCount,
                           "scoring mode");
    case PN_CLASSIFIER_PROFILE:
        return ModeSetting(m_App.m_ClassifierProfile, g_ClassifierProfileNames,
                           g_ClassifierProfileCount, "classifier profile");
    }
    return Fail(B_BAD_INDEX,
                "Bug!  Unrecognized property identification number %d (should be between 0 and "
                "%d).  Fix the entry in the g_ScriptingPropertyList array!",
                int(m_Number), int(PN_MAX - 1));
}

// A failure is shown first: in window mode its alert holds the reply back
// until the user has read it.
void ScriptingCommand::Reply(status_t status) {
    m_Reply.AddInt32(g_ErrorName, status);
    if (status != B_OK) {
        m_Reply.AddString(g_MessageName, m_ErrorText);
        DisplayErrorMessage(m_ErrorText, status, nullptr);
    }
    const status_t sent = m_Request->SendReply(&m_Reply, &m_App, ReplyTimeout(m_Reply));
    if (sent != B_OK)
        std::cerr << "ProcessScriptingMessage failed to send "
                  << (status == B_OK ? "a reply message" : "an error message") << ", code " << sent
                  << " (" << StatusText(sent) << ") for "
                  << CommandTextExcerpt({m_CommandText.String(), size_t(m_CommandText.Length())})
                  << std::endl;
}

status_t ScriptingCommand::DatabaseFile() {
    switch (m_Command) {
    case B_GET_PROPERTY:
        return Checked(m_Reply.AddString(g_ResultName, m_App.m_DatabaseFileName));
    case B_SET_PROPERTY:
        return SetDatabaseFile();
    case B_CREATE_PROPERTY:
        return m_App.CreateDatabaseFile(m_ErrorText);
    case B_DELETE_PROPERTY:
        return m_App.DeleteDatabaseFile(m_ErrorText);
    case B_COUNT_PROPERTIES:
        return LoadedCount(m_App.m_WordCount);
    }
    return Unsupported();
}

// The path object refuses components longer than a leaf name, so an
// overlong last component is cut before normalising; cutting again after it
// covers a leaf that normalising brought in.
status_t ScriptingCommand::SetDatabaseFile() {
    BPath path;
    status_t status = path.SetTo(WithLeafCut(m_Argument.string).c_str(), nullptr, true);
    if (status != B_OK)
        return Fail(status,
                    "New database path name of \"%s\" is invalid (parent directories must exist)",
                    m_Argument.string);
    status = LeaveDatabase();
    if (status != B_OK)
        return status;
    m_App.m_DatabaseFileName = WithLeafCut(path.Path()).c_str();
    MarkSettings();
    return B_OK;
}

// Writes the current database if it changed and empties the store, so that
// the next command that needs the words reads them from the new file.
status_t ScriptingCommand::LeaveDatabase() {
    const status_t status = m_App.SaveDatabaseIfNeeded(m_ErrorText);
    if (status == B_OK) {
        m_App.MakeDatabaseEmpty();
        m_App.ReleaseDatabaseLock();
    }
    return status;
}

status_t ScriptingCommand::FileTraining(bool spam) {
    if (m_Command == B_COUNT_PROPERTIES)
        return LoadedCount(spam ? m_App.m_TotalSpamMessages : m_App.m_TotalGenuineMessages);
    if (m_Command != B_SET_PROPERTY)
        return Unsupported();
    status_t status = m_App.LoadDatabaseForProfile(m_ErrorText);
    bool skipped = false;
    if (status == B_OK)
        status = m_App.AddFileToDatabase(spam, m_Argument.string, m_ErrorText, &skipped);
    if (status == B_OK && skipped)
        status = Checked(m_Reply.AddBool(g_SkippedName, true));
    return status;
}

status_t ScriptingCommand::StringTraining(bool spam) {
    if (m_Command != B_SET_PROPERTY)
        return Unsupported();
    status_t status = m_App.LoadDatabaseForProfile(m_ErrorText);
    if (status == B_OK)
        status = m_App.AddStringToDatabase(spam, m_Argument.string, m_ErrorText);
    return status;
}

status_t ScriptingCommand::BoolSetting(bool& setting) {
    if (m_Command == B_GET_PROPERTY)
        return Checked(m_Reply.AddBool(g_ResultName, setting));
    if (m_Command != B_SET_PROPERTY)
        return Unsupported();
    setting = m_Argument.boolean;
    MarkSettings();
    return B_OK;
}

// The limits travel as int32 and are kept unsigned, without a range check.
status_t ScriptingCommand::IntegerSetting(uint32& setting) {
    if (m_Command == B_GET_PROPERTY)
        return Checked(m_Reply.AddInt32(g_ResultName, int32(setting)));
    if (m_Command != B_SET_PROPERTY)
        return Unsupported();
    setting = uint32(m_Argument.integer);
    MarkSettings();
    return B_OK;
}

status_t ScriptingCommand::Purge() {
    if (m_Command != B_EXECUTE_PROPERTY)
        return Unsupported();
    status_t status = m_App.LoadDatabaseForProfile(m_ErrorText);
    if (status == B_OK)
        status = m_App.PurgeOldWords(m_ErrorText);
    return status;
}

status_t ScriptingCommand::Evaluate() {
    if (m_Command != B_SET_PROPERTY)
        return Unsupported();
    status_t status = m_App.LoadDatabaseForProfile(m_ErrorText);
    if (status == B_OK)
        status = m_App.EvaluateFile(m_Argument.string, &m_Reply, m_ErrorText);
    return status;
}

// The text is evaluated with every byte that the request stored for it.
status_t ScriptingCommand::EvaluateString() {
    if (m_Command != B_SET_PROPERTY)
        return Unsupported();
    if (m_Argument.stringSize > INT32_MAX)
        return Fail(B_NAME_TOO_LONG, "The text for the SET %s command is too long to evaluate",
                    m_Name);
    status_t status = m_App.LoadDatabaseForProfile(m_ErrorText);
    if (status == B_OK)
        status = m_App.EvaluateString(m_Argument.string, int32(m_Argument.stringSize), &m_Reply,
                                      m_ErrorText);
    return status;
}

// A change of database file name saves and empties the store first; when
// that fails nothing changes.
status_t ScriptingCommand::ResetToDefaults() {
    if (m_Command != B_EXECUTE_PROPERTY)
        return Unsupported();
    if (m_App.DefaultDatabaseFileName() != m_App.m_DatabaseFileName) {
        const status_t status = LeaveDatabase();
        if (status != B_OK)
            return status;
    }
    m_App.DefaultSettings();
    return B_OK;
}

// A mode or a profile, of the given kind, is named by one of names, in any
// letter case.
template <typename Mode>
status_t ScriptingCommand::ModeSetting(Mode& mode, const char* const names[], int32 count,
                                       const char* kind) {
    if (m_Command == B_GET_PROPERTY)
        return Checked(m_Reply.AddString(g_ResultName, names[mode]));
    if (m_Command != B_SET_PROPERTY)
        return Unsupported();
    const char* given = HasString() ? m_Argument.string : nullptr;
    for (int32 index = 0; given != nullptr && index < count; index++) {
        if (strcasecmp(given, names[index]) == 0) {
            mode = Mode(index);
            MarkSettings();
            return B_OK;
        }
    }
    std::string list;
    for (int32 index = 0; index < count; index++)
        list += std::string(index > 0 ? ", " : "") + names[index];
    return Fail(B_BAD_TYPE,
                "You used the unrecognized \"%s\" as a %s for the SET %s command.  Should be "
                "one of: %s",
                given != nullptr ? given : "not specified", kind, m_Name, list.c_str());
}

// Loads the database if it is not in memory, then replies with count, read
// after loading.
status_t ScriptingCommand::LoadedCount(const uint32& count) {
    const status_t status = m_App.LoadDatabaseIfNeeded(m_ErrorText);
    if (status != B_OK)
        return status;
    return Checked(m_Reply.AddInt32(g_ResultName, int32(count)));
}

status_t ScriptingCommand::MissingString(const char* description) {
    if (description == nullptr)
        return Fail(B_BAD_TYPE, "You need to specify a string for the SET %s command", m_Name);
    return Fail(B_BAD_TYPE, "You need to specify a string (%s) for the SET %s command", description,
                m_Name);
}

status_t ScriptingCommand::Unsupported() {
    return Fail(B_BAD_INDEX, "Operation code %d (get, set, count, etc) unsupported for property %s",
                int(m_Command), m_Name);
}

// The status of adding a field to the reply, which fails only when memory
// runs out.
status_t ScriptingCommand::Checked(status_t addStatus) {
    if (addStatus == B_OK)
        return B_OK;
    return Fail(addStatus, "Unable to add the outcome of %s to the reply message", m_Name);
}

status_t ScriptingCommand::Fail(status_t status, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    BPrivate::FormatTextV(m_ErrorText, sizeof m_ErrorText, format, arguments);
    va_end(arguments);
    return status;
}

} // namespace

void CWKApp::ProcessScriptingMessage(BMessage* message, property_info* row) {
    if (message == nullptr || row == nullptr)
        return;
    if (g_QuitCountdown >= 0 && !g_CommandLineMode) {
        g_QuitCountdown = -1;
        std::cerr << "Quit countdown aborted due to a scripting command arriving.\n";
    }
    // Without a busy cursor resource g_BusyCursor is null, which shows the
    // default cursor.
    SetCursor(g_BusyCursor);
    ScriptingCommand(*this, message, *row).Run();
    SetCursor(B_CURSOR_SYSTEM_DEFAULT);
}
