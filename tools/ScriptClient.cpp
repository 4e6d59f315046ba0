// chaffwick-script: sends one scripting command to a running application
// (ChaffwickServer unless told otherwise), waits for the reply and prints it
// as the server's own command line does.
//
//   chaffwick-script [--signature SIG] [--timeout SECONDS] [--result]
//                    [--file PATH | --stdin] WORD [PROPERTY] [VALUE]
//   chaffwick-script --help
//
// Exit status: 0 when the command succeeded, 1 when it failed, 2 for a usage
// error, 3 when no application answered.
#include "ArgumentConversion.h"
#include "CommandTextExcerpt.h"
#include "PropertyTable.h"
#include "ReplyPrinting.h"
#include "ServerSignature.h"

#include <AppDefs.h>
#include <Errors.h>
#include <FrameReader.h>
#include <Message.h>
#include <Messenger.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace {

constexpr const char* kProgramName = "chaffwick-script";

enum ExitCode { kSucceeded = 0, kFailed = 1, kUsageError = 2, kNoAnswer = 3 };
// Not an exit code: ParseArguments showed the help, and the program ends.
constexpr int kHelpShown = -1;

constexpr const char* kUsage =
    "usage: chaffwick-script [--signature SIG] [--timeout SECONDS] [--result]\n"
    "                        [--file PATH | --stdin] WORD [PROPERTY] [VALUE]\n"
    "       chaffwick-script --help\n"
    "\n"
    "WORD is set, get, count, create or delete, followed by a PROPERTY; any other\n"
    "word is a property to execute, and quit asks the application to quit.  VALUE\n"
    "becomes a bool (yes, true, no, false), a 32-bit integer or a string, as on\n"
    "the server's command line; --file or --stdin sends the bytes of a file or of\n"
    "the standard input as the string value instead.  --result prints only the\n"
    "result of a successful command.  --timeout limits the wait for delivery and\n"
    "for the reply (default: no limit).\n";

enum class ValueSource { Arguments, File, StandardInput };

struct Options {
    const char* signature = g_CWKAppSignature;
    bigtime_t timeout = B_INFINITE_TIMEOUT;
    bool resultOnly = false;
    ValueSource source = ValueSource::Arguments;
    const char* valueFile = nullptr;
    uint32 command = B_EXECUTE_PROPERTY;
    bool quit = false;
    const char* property = nullptr;
    const char* value = nullptr; // from the arguments
};

// A value that cannot be sent: a usage error too, but the usage would not help.
int InputError(const std::string& problem) {
    std::cerr << kProgramName << ": " << problem << std::endl;
    return kUsageError;
}

int UsageError(const std::string& problem) {
    InputError(problem);
    std::cerr << kUsage;
    return kUsageError;
}

std::optional<bigtime_t> ParseTimeout(const char* text) {
    char* end = nullptr;
    errno = 0;
    const double seconds = strtod(text, &end);
    if (end == text || *end != 0 || errno != 0 || !std::isfinite(seconds) || seconds <= 0 ||
        seconds > 1e9)
        return std::nullopt;
    return std::max(bigtime_t(seconds * 1e6), bigtime_t(1));
}

// The options, then the word and what it takes. Nothing after the word is an
// option, so that a value may begin with "--".
int ParseArguments(int argc, char** argv, Options* options) {
    int i = 1;
    for (; i < argc && strncmp(argv[i], "--", 2) == 0; i++) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--signature" && hasValue) {
            options->signature = argv[++i];
        } else if (option == "--timeout" && hasValue) {
            const std::optional<bigtime_t> timeout = ParseTimeout(argv[++i]);
            if (!timeout)
                return UsageError("the time-out must be a positive number of seconds");
            options->timeout = *timeout;
        } else if (option == "--file" && hasValue && options->source == ValueSource::Arguments) {
            options->source = ValueSource::File;
            options->valueFile = argv[++i];
        } else if (option == "--stdin" && options->source == ValueSource::Arguments) {
            options->source = ValueSource::StandardInput;
        } else if (option == "--help") {
            std::cout << kUsage;
            return kHelpShown;
        } else if (option == "--result") {
            options->resultOnly = true;
        } else {
            return UsageError("unknown, incomplete or repeated option " + option);
        }
    }
    if (i >= argc)
        return UsageError("a command word is needed");

    const char* word = argv[i++];
    options->quit = IsQuitWord(word);
    options->property = word;
    options->command = CommandForWord(word);
    if (options->command != B_EXECUTE_PROPERTY) {
        if (i >= argc)
            return UsageError(std::string("the word ") + word + " needs a property");
        options->property = argv[i++];
    }
    if (i < argc)
        options->value = argv[i++];
    if (i < argc)
        return UsageError("only one value can be sent");
    if (options->quit && (options->value != nullptr || options->source != ValueSource::Arguments))
        return UsageError("quit takes no value");
    if (options->value != nullptr && options->source != ValueSource::Arguments)
        return UsageError("a value cannot come from the arguments and from --file or --stdin");
    if (options->command == B_SET_PROPERTY && options->value == nullptr &&
        options->source == ValueSource::Arguments)
        return UsageError("set needs a value");
    return kSucceeded;
}

// Reads the whole stream, byte for byte; refuses more than one message may
// carry between applications.
int ReadValue(FILE* stream, const char* name, std::string* value) {
    char buffer[65536];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof(buffer), stream)) > 0) {
        value->append(buffer, got);
        if (value->size() > BPrivate::kMaxMessageText)
            return InputError(std::string(name) + " is too large to send");
    }
    if (ferror(stream))
        return InputError(std::string("cannot read ") + name + ": " + strerror(errno));
    // A string value ends at its first NUL byte, so one inside would cut
    // the text short without a word.
    const size_t nul = value->find('\0');
    if (nul != std::string::npos)
        return InputError(std::string(name) + " holds a NUL byte (at offset " +
                          std::to_string(nul) + "), which a string value cannot carry");
    return kSucceeded;
}

int ReadValueSource(const Options& options, std::string* value) {
    if (options.source == ValueSource::StandardInput)
        return ReadValue(stdin, "the standard input", value);
    FILE* file = fopen(options.valueFile, "rb");
    if (file == nullptr)
        return InputError(std::string("cannot open ") + options.valueFile + ": " + strerror(errno));
    const int result = ReadValue(file, options.valueFile, value);
    fclose(file);
    return result;
}

bool PropertyTakesPathName(const char* property) {
    const int32 number = FindPropertyNumber(property);
    return number >= 0 && TakesPathName(uint32(number));
}

// The command message; a relative path name is taken from this process's
// own directory, as the user meant it.
int BuildCommand(const Options& options, BMessage* command) {
    if (options.quit) {
        command->what = B_QUIT_REQUESTED;
        return kSucceeded;
    }
    command->what = options.command;
    command->AddSpecifier(options.property);
    status_t status = B_OK;
    if (options.source != ValueSource::Arguments) {
        std::string value;
        const int result = ReadValueSource(options, &value);
        if (result != kSucceeded)
            return result;
        status = command->AddString(g_DataName, value.c_str());
    } else if (options.value != nullptr && PropertyTakesPathName(options.property)) {
        std::error_code error;
        const std::string directory = std::filesystem::current_path(error).string();
        status = AddConvertedPathValue(command, g_DataName, options.value,
                                       error ? nullptr : directory.c_str());
    } else if (options.value != nullptr) {
        status = AddConvertedValue(command, g_DataName, options.value);
    }
    if (status != B_OK) {
        std::cerr << kProgramName << ": cannot build the command: " << StatusText(status) << "\n";
        return kFailed;
    }
    return kSucceeded;
}

// A reply that no command of the suite gave: the application did not take
// the command at all.
void ReportRefusal(const BMessage& reply) {
    std::cerr << kProgramName << ": the application did not take the command";
    int32 error = 0;
    if (reply.FindInt32(g_ErrorName, &error) == B_OK)
        std::cerr << ", error " << error << " (" << StatusText(error) << ")";
    const char* message = nullptr;
    if (reply.FindString(g_MessageName, &message) == B_OK)
        std::cerr << ", message: " << message;
    std::cerr << "." << std::endl;
}

// A failure's line on the standard error stream quotes only the start of a
// long command.
void PrintFailure(BMessage* reply) {
    reply->ReplaceString(g_CommandTextName,
                         CommandTextExcerpt(reply->GetString(g_CommandTextName, "")).c_str());
    PrintReply(std::cerr, *reply);
}

int ShowReply(const Options& options, BMessage* reply) {
    if (options.quit)
        return kSucceeded;
    if (!reply->HasString(g_CommandTextName)) {
        ReportRefusal(*reply);
        return kFailed;
    }
    const bool succeeded = reply->GetInt32(g_ErrorName, -1) == 0;
    if (!options.resultOnly) {
        PrintReply(std::cout, *reply);
    } else if (succeeded) {
        PrintResultValue(std::cout, *reply);
        std::cout << std::endl;
    } else {
        PrintFailure(reply);
    }
    return succeeded ? kSucceeded : kFailed;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    int result = ParseArguments(argc, argv, &options);
    if (result == kHelpShown)
        return kSucceeded;
    if (result != kSucceeded)
        return result;
    BMessage command;
    result = BuildCommand(options, &command);
    if (result != kSucceeded)
        return result;

    status_t status = B_OK;
    const BMessenger application(options.signature, -1, &status);
    if (status == B_BAD_VALUE)
        return UsageError(std::string(options.signature) + " is not an application signature");
    if (status != B_OK) {
        std::cerr << kProgramName << ": no application " << options.signature << " is running ("
                  << StatusText(status) << ")" << std::endl;
        return kNoAnswer;
    }
    BMessage reply;
    status = application.SendMessage(&command, &reply, options.timeout, options.timeout);
    if (status == B_POSIX_EMSGSIZE)
        return InputError("the command is too large to send");
    if (status != B_OK) {
        std::cerr << kProgramName << ": " << options.signature << " did not answer ("
                  << StatusText(status) << ")" << std::endl;
        return kNoAnswer;
    }
    return ShowReply(options, &reply);
}
