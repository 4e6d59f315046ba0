#include "CommanderLooper.h"

#include "ArgumentConversion.h"
#include "DatabaseFile.h"
#include "ErrorReporting.h"
#include "Globals.h"
#include "PropertyTable.h"
#include "ReplyPrinting.h"
#include "UsageText.h"

#include <Alert.h>
#include <AppDefs.h>
#include <Application.h>
#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <MessageQueue.h>
#include <Messenger.h>
#include <Path.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <new>
#include <string>

namespace {

constexpr uint32 kArgumentsCode = FourCC('C', 'A', 'r', 'g');
constexpr uint32 kReferencesCode = FourCC('C', 'R', 'e', 'f');
constexpr int32 kPortCapacity = 100;
constexpr int32 kQuitCountdownStart = 10;
constexpr const char* kDirectoryName = "cwd";
constexpr const char* kProcessArgsTitle = "ProcessArgs";
constexpr const char* kProcessRefsTitle = "CommanderLooper::ProcessRefs";
constexpr size_t kRefsTextSize = 2048;

// Set when the looper has deleted itself, for WaitUntilGone. Never
// destroyed: the looper's thread may still be ending while the program's
// globals go.
struct GoneSignal {
    std::mutex mutex;
    std::condition_variable changed;
    bool gone = false;
};

GoneSignal& Gone() {
    static GoneSignal* signal = new GoneSignal;
    return *signal;
}

// The directory of the launch whose arguments the application is handling:
// ArgvReceived runs while the launch's message is the current one.
const char* LaunchDirectory() {
    const BMessage* launch = be_app != nullptr ? be_app->CurrentMessage() : nullptr;
    if (launch == nullptr || launch->what != B_ARGV_RECEIVED)
        return nullptr;
    return launch->GetString(kDirectoryName, nullptr);
}

// A post fails when the queue is full; the caller must not wait for room,
// since the looper may be waiting for the caller's own thread.
void ReportFailedPost(status_t status, const char* text, const char* title) {
    if (status != B_OK)
        DisplayErrorMessage(text, status, title);
}

void ReportArgumentError(const char* text, status_t status, bool usageFirst) {
    if (usageFirst)
        PrintUsage(std::cerr);
    DisplayErrorMessage(text, status, kProcessArgsTitle);
}

// The command and where its property and first value are among the
// arguments, by the command word.
struct ParsedCommand {
    uint32 command = B_EXECUTE_PROPERTY;
    int32 propertyIndex = 1;
    int32 firstValueIndex = 2;
    int32 minimumCount = 2;
};

ParsedCommand ParseCommandWord(const char* word) {
    ParsedCommand parsed;
    parsed.command = CommandForWord(word);
    if (parsed.command != B_EXECUTE_PROPERTY) {
        parsed.propertyIndex = 2;
        parsed.firstValueIndex = 3;
        parsed.minimumCount = parsed.command == B_SET_PROPERTY ? 4 : 3;
    }
    return parsed;
}

// Sends command once per value from firstValue on, or once without a value
// when there is none, and prints each reply; stops at the first value that
// cannot be sent. Path names are made absolute against directory.
void SendValues(BMessage* command, const char* const* argv, int32 firstValue, int32 count,
                bool pathNames, const char* directory) {
    int32 index = firstValue;
    do {
        status_t status = B_OK;
        if (index < count) {
            status = pathNames ? AddConvertedPathValue(command, g_DataName, argv[index], directory)
                               : AddConvertedValue(command, g_DataName, argv[index]);
        }
        BMessage reply;
        if (status == B_OK)
            status = be_app_messenger.SendMessage(command, &reply);
        if (status != B_OK) {
            ReportArgumentError("Unable to send scripting command", status, false);
            return;
        }
        PrintReply(std::cout, reply);
        command->RemoveName(g_DataName);
        index++;
    } while (index < count);
}

// Bulk mode classifies without asking; it ends with the first reference
// that fails in any way.
struct BulkState {
    bool on = false;
    bool spam = false;
};

enum class Choice { Genuine, Spam, Stop };

// The entry that ref names, links followed, and its absolute path.
status_t ResolveReference(const entry_ref& ref, BEntry* entry, BPath* path) {
    status_t status = entry->SetTo(&ref, true);
    if (status == B_OK && !entry->Exists())
        status = B_ENTRY_NOT_FOUND;
    if (status == B_OK)
        status = entry->GetPath(path);
    return status;
}

// True when the file begins with the text that every database file begins
// with; a shorter file is no database.
bool BeginsAsDatabase(BFile* file) {
    const size_t length = strlen(g_DatabaseRecognitionString);
    std::string start(length, '\0');
    return file->Read(start.data(), length) == ssize_t(length) &&
           start == g_DatabaseRecognitionString;
}

void MakeSetCommand(BMessage* command, const char* property, const char* path) {
    command->what = B_SET_PROPERTY;
    command->AddSpecifier(property);
    command->AddString(g_DataName, path);
}

int32 AskWithThreeButtons(const char* title, const char* text, const char* button0,
                          const char* button1, const char* button2, alert_type type) {
    BAlert* alert = new BAlert(title, text, button0, button1, button2, B_WIDTH_FROM_WIDEST,
                               B_OFFSET_SPACING, type);
    alert->SetShortcut(0, B_ESCAPE);
    return alert->Go();
}

// Asks whether to classify everything that is left, remaining files with
// the current one, and how; switches bulk mode on for either class.
Choice AskForBulk(int32 remaining, BulkState* bulk) {
    char text[kRefsTextSize];
    snprintf(text, sizeof text,
             "There are %d remaining things to classify.  Do you want to classify them all as "
             "Spam or Genuine, or do you want to stop classifying?",
             int(remaining));
    const int32 pressed = AskWithThreeButtons("BulkChoice", text, "Cancel", "All Genuine",
                                              "All Spam", B_WARNING_ALERT);
    bulk->on = true;
    bulk->spam = pressed == 2;
    // An alert that could not be shown stops, as Cancel does.
    return pressed == 1 ? Choice::Genuine : pressed == 2 ? Choice::Spam : Choice::Stop;
}

Choice AskForClass(const char* path, int32 remaining, BulkState* bulk) {
    char text[kRefsTextSize];
    snprintf(text, sizeof text, "Do you want to classify the \"%s\" file as Spam or Genuine?",
             path);
    switch (
        AskWithThreeButtons("SpamChoice", text, "Bulk/Cancel", "Genuine", "Spam", B_IDEA_ALERT)) {
    case 1:
        return Choice::Genuine;
    case 2:
        return Choice::Spam;
    default:
        return AskForBulk(remaining, bulk);
    }
}

// A reference that fails in any way is reported, skipped and ends bulk
// mode.
void SkipReference(const char* text, status_t status, BulkState* bulk) {
    DisplayErrorMessage(text, status, kProcessRefsTitle);
    bulk->on = false;
}

// Fills command for the file at path: a database file is switched to
// without a question, any other regular file is asked about unless bulk
// mode answers. False when the entry is skipped; command stays empty when
// the user stopped.
bool MakeFileCommand(BEntry* entry, const char* path, int32 remaining, BulkState* bulk,
                     BMessage* command) {
    char text[kRefsTextSize];
    if (!entry->IsFile()) {
        snprintf(text, sizeof text, "\"%s\" is not a file, can't do anything with it", path);
        SkipReference(text, -1, bulk);
        return false;
    }
    BFile file(entry, B_READ_ONLY);
    if (file.InitCheck() != B_OK) {
        snprintf(text, sizeof text, "Unable to open file \"%s\" for reading, will skip it", path);
        SkipReference(text, file.InitCheck(), bulk);
        return false;
    }
    if (BeginsAsDatabase(&file)) {
        MakeSetCommand(command, "DatabaseFile", path);
        return true;
    }
    const Choice choice = bulk->on ? (bulk->spam ? Choice::Spam : Choice::Genuine)
                                   : AskForClass(path, remaining, bulk);
    if (choice != Choice::Stop)
        MakeSetCommand(command, choice == Choice::Spam ? "Spam" : "Genuine", path);
    return true;
}

} // namespace

CommanderLooper::CommanderLooper() : BLooper("CommanderLooper", B_NORMAL_PRIORITY, kPortCapacity) {}

CommanderLooper::~CommanderLooper() {
    g_CommanderLooperPntr = nullptr;
    delete g_CommanderMessenger;
    g_CommanderMessenger = nullptr;
    GoneSignal& signal = Gone();
    std::lock_guard<std::mutex> guard(signal.mutex);
    signal.gone = true;
    signal.changed.notify_all();
}

bool CommanderLooper::WaitUntilGone(bigtime_t timeout) {
    GoneSignal& signal = Gone();
    std::unique_lock<std::mutex> guard(signal.mutex);
    return signal.changed.wait_for(guard, std::chrono::microseconds(timeout),
                                   [&] { return signal.gone; });
}

void CommanderLooper::CommandArguments(int argc, char** argv) {
    BMessage arguments(kArgumentsCode);
    for (int i = 0; i < argc; i++)
        arguments.AddString("arg", argv[i]);
    const char* directory = LaunchDirectory();
    if (directory != nullptr)
        arguments.AddString(kDirectoryName, directory);
    ReportFailedPost(PostMessage(&arguments),
                     "Unable to pass the command's arguments to the command looper",
                     "CommandArguments");
}

void CommanderLooper::CommandReferences(BMessage* message, bool bulkMode, bool bulkSpam) {
    BMessage references(kReferencesCode);
    entry_ref ref;
    for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
        references.AddRef("refs", &ref);
    references.AddBool("BulkMode", bulkMode);
    references.AddBool("BulkSpam", bulkSpam);
    ReportFailedPost(PostMessage(&references),
                     "Unable to pass the file references to the command looper",
                     "CommandReferences");
}

bool CommanderLooper::IsBusy() {
    return m_IsBusy || IsLocked() || !MessageQueue()->IsEmpty();
}

void CommanderLooper::MessageReceived(BMessage* message) {
    m_IsBusy = true;
    switch (message->what) {
    case kArgumentsCode:
        ProcessArgs(message);
        break;
    case kReferencesCode:
        ProcessRefs(message);
        break;
    default:
        BLooper::MessageReceived(message);
        break;
    }
    m_IsBusy = false;
}

void CommanderLooper::MessageDone() {
    if (g_CommandLineMode && g_QuitCountdown == 0 && !IsBusy() && be_app != nullptr)
        be_app->PostMessage(B_PULSE);
}

void CommanderLooper::ProcessArgs(BMessage* message) {
    type_code type = 0;
    int32 count = 0;
    status_t status = message->GetInfo("arg", &type, &count);
    if (status != B_OK || type != B_STRING_TYPE) {
        ReportArgumentError("Unable to find argument strings in message", status, false);
        return;
    }
    if (count < 2) {
        ReportArgumentError("You need to specify a command word, like GET, SET and so on followed "
                            "by a property, like DatabaseFile, and maybe followed by a value of "
                            "some sort",
                            -1, true);
        return;
    }
    std::unique_ptr<const char*[]> argv(new (std::nothrow) const char*[size_t(count)]);
    if (argv == nullptr) {
        ReportArgumentError("Out of memory when allocating argv array", B_NO_MEMORY, false);
        return;
    }
    for (int32 i = 0; i < count; i++) {
        status = message->FindString("arg", i, &argv[i]);
        if (status != B_OK) {
            ReportArgumentError("Unable to find argument in the BMessage", status, false);
            return;
        }
    }

    if (IsQuitWord(argv[1])) {
        g_QuitCountdown = kQuitCountdownStart;
        return;
    }
    const ParsedCommand parsed = ParseCommandWord(argv[1]);
    if (count < parsed.minimumCount) {
        ReportArgumentError(parsed.command == B_SET_PROPERTY
                                ? "SET commands require at least one argument value after the "
                                  "property name"
                                : "You need to specify a property to act on",
                            -1, true);
        return;
    }
    const char* property = argv[parsed.propertyIndex];
    const property_info* row = FindScriptingRow(parsed.command, property);
    if (row == nullptr) {
        ReportArgumentError("The property specified isn't known or doesn't support the requested "
                            "action (usually means it is an unknown command)",
                            -1, true);
        return;
    }

    BMessage command;
    command.MakeEmpty();
    command.what = parsed.command;
    command.AddSpecifier(property);
    SendValues(&command, argv.get(), parsed.firstValueIndex, count, TakesPathName(row->extra_data),
               message->GetString(kDirectoryName, nullptr));
}

void CommanderLooper::ProcessRefs(BMessage* message) {
    type_code type = 0;
    int32 count = 0;
    status_t status = message->GetInfo("refs", &type, &count);
    if (status != B_OK || type != B_REF_TYPE || count <= 0) {
        DisplayErrorMessage("Unable to get refs from the message", status, kProcessRefsTitle);
        return;
    }
    BulkState bulk;
    bulk.on = message->GetBool("BulkMode", false);
    bulk.spam = message->GetBool("BulkSpam", false);

    BMessage command;
    for (int32 i = 0; i < count; i++) {
        command.MakeEmpty();
        command.what = 0;
        entry_ref ref;
        BEntry entry;
        BPath path;
        status = message->FindRef("refs", i, &ref);
        if (status == B_OK)
            status = ResolveReference(ref, &entry, &path);
        if (status != B_OK) {
            SkipReference("Bad entry reference encountered, will skip it", status, &bulk);
            continue;
        }
        if (!MakeFileCommand(&entry, path.Path(), count - i, &bulk, &command))
            continue;
        if (command.what == 0)
            return; // the user stopped
        BMessage reply;
        status = be_app_messenger.SendMessage(&command, &reply);
        if (status != B_OK) {
            DisplayErrorMessage("Unable to send scripting command", status, kProcessRefsTitle);
            return;
        }
        // The application has reported a failure itself.
        if (reply.GetInt32("error", -1) != B_OK)
            bulk.on = false;
    }
}
