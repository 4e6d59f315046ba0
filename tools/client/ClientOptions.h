// What the client was asked to do: its options, read from one table that
// also gives the usage text, then the command word, property and value.
// Nothing after the command word is an option, so that a value may begin
// with "--".
#pragma once

#include "ServerSignature.h"

#include <AppDefs.h>
#include <SupportDefs.h>

#include <string>
#include <vector>

namespace client {

enum class ValueSource { Arguments, File, StandardInput };

// What the words ask for: one scripting command (WORD [PROPERTY] [VALUE]),
// or one of the client's own verbs.
enum class Verb { Command, Filter, Train, Score };

// Whether a missing server is started: as --start-server or
// --no-start-server say, or, unset, as the verb's default.
enum class ServerStart { Unset, Yes, No };

// How `filter` marks a message. A cut-off that is not given follows the
// server's scoring mode.
struct FilterOptions {
    const char* statusField = "X-Spam-Status";
    const char* ratioField = "X-Chaffwick-Ratio";
    double spamCutoff = -1;    // from the scoring mode when negative
    double genuineCutoff = -1; // from the scoring mode when negative
    bool exitZero = false;
    bool autoTrain = false; // train what is clearly spam or genuine
    bool given = false;     // some option of filter's own was given
};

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
    Verb verb = Verb::Command;
    ServerStart serverStart = ServerStart::Unset;
    FilterOptions filter;
    // train and score:
    bool spam = false; // train spam, else genuine
    bool recursive = false;
    bool mbox = false;
    std::vector<const char*> paths; // none: the standard input
};

// True when a missing ChaffwickServer is to be started before sending: as
// the options say, else for the client's own verbs and never for a plain
// command, whose behaviour stays as it was.
bool StartsServer(const Options& options);

// The time-out of filter when --timeout is not given: a hung server holds a
// delivery no longer than this.
inline constexpr bigtime_t kFilterTimeout = 30000000;

// Not an exit status: ParseArguments printed the help or the version on the
// standard output, and the program ends successfully.
inline constexpr int kInformationShown = -1;

// kSucceeded with the options filled in, kInformationShown, or kUsageError
// after the problem and the usage went to the standard error stream.
int ParseArguments(int argc, char** argv, Options* options);

// The whole usage text: the forms, every option, the exit statuses and
// where the server's own commands are listed.
std::string UsageText();

// Prints "chaffwick-script: PROBLEM" and the usage on the standard error
// stream; returns kUsageError.
int UsageError(const std::string& problem);

} // namespace client
