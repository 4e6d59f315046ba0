#include "CommanderLooper.h"

#include "ArgumentConversion.h"
#include "ErrorReporting.h"
#include "Globals.h"
#include "PropertyTable.h"
#include "ReplyPrinting.h"
#include "UsageText.h"

#include <AppDefs.h>
#include <Application.h>
#include <Entry.h>
#include <Message.h>
#include <MessageQueue.h>
#include <Messenger.h>

#include <chrono>
#include <condition_variable>
#include <iostream>
#include <memory>
#include <mutex>
#include <new>

namespace {

constexpr uint32 kArgumentsCode = FourCC('C', 'A', 'r', 'g');
constexpr uint32 kReferencesCode = FourCC('C', 'R', 'e', 'f');
constexpr int32 kPortCapacity = 100;
constexpr int32 kQuitCountdownStart = 10;
constexpr const char* kDirectoryName = "cwd";
constexpr const char* kProcessArgsTitle = "ProcessArgs";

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
    default:
        BLooper::MessageReceived(message);
        break;
    }
    m_IsBusy = false;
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
