// The client's options as one table: each row's names, its argument, its
// line of the usage text and what it does.
#include "ClientOptions.h"

#include "ArgumentConversion.h"
#include "ClientExit.h"
#include "PropertyTable.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>

namespace client {

namespace {

// Turns the command line into an Options record and writes the usage text, both from the table
// kOptions. ParseArguments looks up each leading option and calls its row's apply function, which
// records the choice in Options; a result other than kSucceeded ends the parse. The first word
// that is no option goes to ParseCommand, which passes train, score and filter on to their own
// parsers and reads other words as a scripting command. Options must come first, because the
// checks on which ones suit the word run only once the word is known.
struct OptionRow {
    const char* name;      // "--signature"
    const char* shortName; // "-h"; null for none
    const char* argument;  // what the option takes, "SIG"; null for nothing
    const char* help;
    // kSucceeded, kInformationShown or kUsageError (already reported).
    int (*apply)(const char* argument, Options* options);
};

// The apply functions use this too when an option conflicts with an earlier one, which is why the
// text covers three causes.
int OptionError(const char* option) {
    return UsageError(std::string("unknown, incomplete or repeated option ") + option);
}

std::optional<bigtime_t> ParseTimeout(const char* text) {
    char* end = nullptr;
    // strtod reports a range error only through errno and does not clear it on success, so an old
    // value would look like a failure.
    errno = 0;
    const double seconds = strtod(text, &end);
    // The tests refuse text without a number, trailing characters as in "5s", and the "inf" and
    // "nan" that strtod accepts. The upper bound keeps the product below at 1e15 or less, well
    // within a 64-bit bigtime_t.
    if (end == text || *end != 0 || errno != 0 || !std::isfinite(seconds) || seconds <= 0 ||
        seconds > 1e9)
        return std::nullopt;
    // Seconds become microseconds: 1.5 gives 1500000. A tiny value such as 0.0000001 would be cut
    // to 0, so it is raised to 1 and stays a positive wait.
    return std::max(bigtime_t(seconds * 1e6), bigtime_t(1));
}

// A repeated --signature is accepted and the last one counts, unlike a repeated --file.
int ApplySignature(const char* argument, Options* options) {
    options->signature = argument;
    return kSucceeded;
}

int ApplyTimeout(const char* argument, Options* options) {
    const std::optional<bigtime_t> timeout = ParseTimeout(argument);
    if (!timeout)
        return UsageError("the time-out must be a positive number of seconds");
    options->timeout = *timeout;
    return kSucceeded;
}

int ApplyResult(const char*, Options* options) {
    options->resultOnly = true;
    return kSucceeded;
}

int ApplyFile(const char* argument, Options* options) {
    // The source leaves Arguments once --file or --stdin has been applied, so a second one of
    // either kind is refused.
    if (options->source != ValueSource::Arguments)
        return OptionError("--file");
    options->source = ValueSource::File;
    options->valueFile = argument;
    return kSucceeded;
}

int ApplyStandardInput(const char*, Options* options) {
    if (options->source != ValueSource::Arguments)
        return OptionError("--stdin");
    options->source = ValueSource::StandardInput;
    return kSucceeded;
}

// Whether the word allows this is not known yet; ParseCommand checks it later.
int ApplyRecursive(const char*, Options* options) {
    options->recursive = true;
    return kSucceeded;
}

int ApplyMbox(const char*, Options* options) {
    options->mbox = true;
    return kSucceeded;
}

// Both server options share this state, so the second of them is refused even when it repeats the
// first. The message names that second option.
int ApplyServerStart(ServerStart wanted, const char* option, Options* options) {
    if (options->serverStart != ServerStart::Unset)
        return OptionError(option);
    options->serverStart = wanted;
    return kSucceeded;
}

int ApplyStartServer(const char*, Options* options) {
    return ApplyServerStart(ServerStart::Yes, "--start-server", options);
}

int ApplyNoStartServer(const char*, Options* options) {
    return ApplyServerStart(ServerStart::No, "--no-start-server", options);
}

std::optional<double> ParseRatio(const char* text) {
    char* end = nullptr;
    errno = 0;
    const double ratio = strtod(text, &end);
    // The range test is written as a negation so that NaN, for which both comparisons are false,
    // is refused too. The bounds 0 and 1 themselves are accepted.
    if (end == text || *end != 0 || errno != 0 || !(ratio >= 0 && ratio <= 1))
        return std::nullopt;
    return ratio;
}

// The cutoff points into the same Options object. It is written only after the text has passed, so
// a bad ratio leaves the earlier value in place.
int ApplyRatio(const char* argument, double* cutoff, Options* options) {
    const std::optional<double> ratio = ParseRatio(argument);
    if (!ratio)
        return UsageError("a cut-off must be a ratio from 0 to 1");
    *cutoff = *ratio;
    // Marks that an option meant for filter was used; ParseCommand refuses any other word when
    // this is set.
    options->filter.given = true;
    return kSucceeded;
}

int ApplySpamCutoff(const char* argument, Options* options) {
    return ApplyRatio(argument, &options->filter.spamCutoff, options);
}

int ApplyGenuineCutoff(const char* argument, Options* options) {
    return ApplyRatio(argument, &options->filter.genuineCutoff, options);
}

// A field name is printable ASCII without blanks or a colon.
int ApplyFieldName(const char* argument, const char** name, Options* options) {
    const size_t length = strlen(argument);
    // Bytes above 127 fail whether char is signed or not: as negative numbers they are below the
    // blank, as positive ones above the tilde. Line breaks fail as well, so a name cannot split
    // the header. On success only the pointer is stored, so the argument's text must outlive the
    // options.
    if (length == 0 || std::any_of(argument, argument + length,
                                   [](char c) { return c <= ' ' || c > '~' || c == ':'; }))
        return UsageError(std::string("not a header field name: ") + argument);
    *name = argument;
    options->filter.given = true;
    return kSucceeded;
}

int ApplyStatusField(const char* argument, Options* options) {
    return ApplyFieldName(argument, &options->filter.statusField, options);
}

int ApplyRatioField(const char* argument, Options* options) {
    return ApplyFieldName(argument, &options->filter.ratioField, options);
}

int ApplyAutoTrain(const char*, Options* options) {
    options->filter.autoTrain = true;
    options->filter.given = true;
    return kSucceeded;
}

int ApplyExitZero(const char*, Options* options) {
    options->filter.exitZero = true;
    options->filter.given = true;
    return kSucceeded;
}

// Returning kInformationShown, which is not kSucceeded, makes ParseArguments stop here, so no
// command word is needed and later arguments are not looked at. An error in an option before it is
// still reported first.
int ShowHelp(const char*, Options*) {
    std::cout << UsageText();
    return kInformationShown;
}

int ShowVersion(const char*, Options*) {
    // CHAFFWICK_REVISION must expand to a string literal, as it is joined to its neighbours at
    // compile time.
    std::cout << kProgramName << " " CHAFFWICK_REVISION "\n";
    return kInformationShown;
}

// The order of the rows is their order in the usage text. A non-null argument column makes
// ParseArguments consume the next word and pass it on; with null, the apply function receives a
// null pointer and must not read it.
constexpr OptionRow kOptions[] = {
    {"--signature", nullptr, "SIG", "the application to send to (default: ChaffwickServer)",
     ApplySignature},
    {"--timeout", nullptr, "SECONDS", "limit the wait for delivery and reply (default: none)",
     ApplyTimeout},
    {"--result", nullptr, nullptr, "print only the result of a successful command", ApplyResult},
    {"--file", nullptr, "PATH", "send the bytes of this file as the string VALUE", ApplyFile},
    {"--stdin", nullptr, nullptr, "send the standard input's bytes as the string VALUE",
     ApplyStandardInput},
    {"--recursive", "-r", nullptr, "train, score: read the sub-folders of folders too",
     ApplyRecursive},
    {"--mbox", nullptr, nullptr, "train, score: read each PATH, or the input, as an mbox",
     ApplyMbox},
    {"--start-server", nullptr, nullptr, "start ChaffwickServer when none runs (see below)",
     ApplyStartServer},
    {"--no-start-server", nullptr, nullptr, "never start it (the default for a WORD command)",
     ApplyNoStartServer},
    {"--spam-cutoff", nullptr, "R", "filter: spam from the ratio R up", ApplySpamCutoff},
    {"--genuine-cutoff", nullptr, "R", "filter: genuine up to the ratio R", ApplyGenuineCutoff},
    {"--status-name", nullptr, "NAME", "filter: the verdict's field (X-Spam-Status)",
     ApplyStatusField},
    {"--ratio-name", nullptr, "NAME", "filter: the ratio's field (X-Chaffwick-Ratio)",
     ApplyRatioField},
    {"--exit-zero", nullptr, nullptr, "filter: exit 0 whenever the message went out",
     ApplyExitZero},
    {"--auto-train", nullptr, nullptr, "filter: train what it finds spam or genuine",
     ApplyAutoTrain},
    {"--help", "-h", nullptr, "print this help and exit", ShowHelp},
    {"--version", nullptr, nullptr, "print the version and exit", ShowVersion},
};

// Only whole names match, so neither "--time" nor "--file=PATH" is found. The pointer returned
// leads into the static table and stays valid.
const OptionRow* FindOption(const char* typed) {
    for (const OptionRow& row : kOptions) {
        if (strcmp(typed, row.name) == 0 || (row.shortName && strcmp(typed, row.shortName) == 0))
            return &row;
    }
    return nullptr;
}

// Every word beginning with "--" is taken as an option, and of the words
// with one dash only the short names of the table.
bool IsOption(const char* typed) {
    // An unknown "--bogus" thus counts as an option and gets an error from ParseArguments, while
    // an unknown "-x" is read as the command word.
    return strncmp(typed, "--", 2) == 0 || FindOption(typed) != nullptr;
}

// "  --file PATH" or "  --help, -h".
std::string OptionNames(const OptionRow& row) {
    std::string names = std::string("  ") + row.name;
    if (row.argument != nullptr)
        names += std::string(" ") + row.argument;
    if (row.shortName != nullptr)
        names += std::string(", ") + row.shortName;
    return names;
}

std::string OptionLines() {
    constexpr size_t kHelpColumn = 22;
    std::string lines;
    for (const OptionRow& row : kOptions) {
        const std::string names = OptionNames(row);
        // Help starts at column 22 or, after long names, two blanks past them. "  --help, -h" has
        // 12 characters and gets 10 blanks; "  --genuine-cutoff R" has 20 and gets 2. Since the
        // maximum is at least size plus 2, the unsigned subtraction cannot wrap.
        lines += names + std::string(std::max(kHelpColumn, names.size() + 2) - names.size(), ' ') +
                 row.help + "\n";
    }
    return lines;
}

bool IsMessageVerb(const char* word) {
    return strcmp(word, "train") == 0 || strcmp(word, "score") == 0;
}

// train spam|genuine [PATH]... or score [PATH]...; every word after the
// class is a path.
int ParseMessageVerb(int argc, char** argv, int i, Options* options) {
    // ParseCommand comes here only after IsMessageVerb has matched, so a word other than train is
    // score.
    const bool training = strcmp(argv[i++], "train") == 0;
    options->verb = training ? Verb::Train : Verb::Score;
    if (training) {
        // The bound is tested first, so a bare "train" is reported without reading past the
        // arguments.
        if (i >= argc || (strcmp(argv[i], "spam") != 0 && strcmp(argv[i], "genuine") != 0))
            return UsageError("train needs spam or genuine");
        options->spam = strcmp(argv[i++], "spam") == 0;
    }
    // With "train spam a b" the index is now 3 and the paths are a and b. The list may be empty,
    // which stands for the standard input. Words beginning with dashes land here as paths too.
    options->paths.assign(argv + i, argv + argc);
    if (options->source != ValueSource::Arguments || options->resultOnly)
        return UsageError("--file, --stdin and --result are not for train and score");
    return kSucceeded;
}

// filter reads one message from the standard input and takes nothing else.
int ParseFilter(int argc, int i, Options* options) {
    options->verb = Verb::Filter;
    if (i < argc)
        return UsageError("filter takes no value: the message comes on the standard input");
    if (options->source != ValueSource::Arguments || options->resultOnly)
        return UsageError("filter takes none of --file, --stdin and --result");
    // ParseTimeout cannot yield B_INFINITE_TIMEOUT, so a limit given with --timeout is kept and
    // only an unlimited wait is replaced.
    if (options->timeout == B_INFINITE_TIMEOUT)
        options->timeout = kFilterTimeout;
    return kSucceeded;
}

// The command word, its property and the value, with what they must agree on.
int ParseCommand(int argc, char** argv, int i, Options* options) {
    if (i >= argc)
        return UsageError("a command word is needed");
    // Found out before the index moves on, because the check of the filter options below must also
    // cover train and score.
    const bool filter = strcmp(argv[i], "filter") == 0;
    if (options->filter.given && !filter)
        return UsageError(
            "the cut-off, field, --exit-zero and --auto-train options are for filter only");
    if (IsMessageVerb(argv[i]))
        return ParseMessageVerb(argc, argv, i, options);
    // train and score have already returned above, so whatever word is left cannot use these two
    // options.
    if (options->recursive || options->mbox)
        return UsageError("--recursive and --mbox are for train and score");
    const char* word = argv[i++];
    if (filter)
        return ParseFilter(argc, i, options);
    options->quit = IsQuitWord(word);
    // For a word to execute, the word itself is the property. In "get Name" it is only a
    // placeholder, replaced by Name once the command proves to be something other than
    // B_EXECUTE_PROPERTY.
    options->property = word;
    options->command = CommandForWord(word);
    if (options->command != B_EXECUTE_PROPERTY) {
        if (i >= argc)
            return UsageError(std::string("the word ") + word + " needs a property");
        options->property = argv[i++];
    }
    if (i < argc)
        options->value = argv[i++];
    // One word after the property is the value, and anything beyond it is an error: a value with
    // blanks must arrive as a single argument.
    if (i < argc)
        return UsageError("only one value can be sent");
    if (options->quit && (options->value != nullptr || options->source != ValueSource::Arguments))
        return UsageError("quit takes no value");
    if (options->value != nullptr && options->source != ValueSource::Arguments)
        return UsageError("a value cannot come from the arguments and from --file or --stdin");
    // A missing value is fine for set when --file or --stdin supplies it, so the source is checked
    // as well.
    if (options->command == B_SET_PROPERTY && options->value == nullptr &&
        options->source == ValueSource::Arguments)
        return UsageError("set needs a value");
    return kSucceeded;
}

} // namespace

// An explicit option decides in either direction. Without one, filter, train and score start a
// server and a scripting command does not.
bool StartsServer(const Options& options) {
    if (options.serverStart != ServerStart::Unset)
        return options.serverStart == ServerStart::Yes;
    return options.verb != Verb::Command;
}

std::string UsageText() {
    // The first literal is wrapped in std::string so that the plus signs join strings. A new row
    // in kOptions appears through OptionLines by itself, but the cut-offs, time-outs and exit
    // statuses are fixed text here and must be changed by hand along with the code.
    return std::string(
               "usage: chaffwick-script [OPTION]... WORD [PROPERTY] [VALUE]\n"
               "       chaffwick-script [OPTION]... train spam|genuine [PATH]...\n"
               "       chaffwick-script [OPTION]... score [PATH]...\n"
               "       chaffwick-script [OPTION]... filter\n"
               "       chaffwick-script --help | -h | --version\n"
               "\n"
               "Sends one scripting command to a running application, waits for its reply\n"
               "and prints it as the server's own command line does.\n"
               "\n"
               "WORD is set, get, count, create or delete, followed by a PROPERTY; any other\n"
               "word is a property to execute, and quit asks the application to quit.  VALUE\n"
               "becomes a bool (yes, true, no, false), a 32-bit integer or a string, as on\n"
               "the server's command line.  ChaffwickServer started without arguments lists\n"
               "its commands and properties (and opens its window).  When ChaffwickServer\n"
               "does not know a command, the nearest one it knows, if any is close, follows\n"
               "its refusal.\n"
               "\n"
               "train and score are the client's own verbs.  They train or score every\n"
               "message of the PATHs: message files, folders (of a Maildir its cur and new)\n"
               "and, with --mbox, mbox files; without PATH the one message (or mbox) on the\n"
               "standard input.  A file already trained as asked is skipped.  A message\n"
               "read as text is remembered by its digest, so that training it the other way\n"
               "moves it.  Each message gives a line on the standard output, and a summary\n"
               "goes to the standard error stream.\n"
               "\n"
               "filter reads one message on the standard input and writes it to the\n"
               "standard output with the verdict (Yes, No or Unsure) and the spam ratio in\n"
               "header fields.  If it cannot be scored, it goes out as it came, with one\n"
               "field saying so.  The cut-offs are 0.9 and 0.1 in the ChiSquared scoring\n"
               "mode, 0.6 and 0.4 in Robinson's; the time-out is 30 seconds.\n"
               "\n"
               "Options (before WORD):\n") +
           OptionLines() +
           "\n"
           "With --start-server (the default for filter, train and score), when no\n"
           "ChaffwickServer runs, the client starts the one beside it (else the first\n"
           "on PATH) in server mode, detached and quiet, its messages appended to\n"
           "$XDG_STATE_HOME/chaffwick/ChaffwickServer.log (default ~/.local/state),\n"
           "waits up to 10 seconds for it to answer, then sends.  Clients starting at\n"
           "once start one server between them.\n"
           "\n"
           "Exit status: 0 when the command succeeded, 1 when it failed, 2 for a usage\n"
           "error, 3 when no application answered.\n"
           "Exit status of filter: 0 spam, 1 genuine, 2 unsure, 3 not scored (0 for all\n"
           "four with --exit-zero), 4 when the message could not be read or written\n"
           "whole (nothing usable went out), 2 for a usage error.\n"
           "For train and score: 0 when every message was trained, skipped or scored,\n"
           "1 when one failed, 2 for a usage error, 3 when no application answered.\n";
}

// The usage goes to the standard error stream here, while --help prints it on the standard output.
// The return value lets callers report and leave in one statement.
int UsageError(const std::string& problem) {
    InputError(problem);
    std::cerr << UsageText();
    return kUsageError;
}

int ParseArguments(int argc, char** argv, Options* options) {
    int i = 1;
    for (; i < argc && IsOption(argv[i]); i++) {
        const OptionRow* row = FindOption(argv[i]);
        // A null row means an unknown word with two dashes, a bare "--" included. An option that
        // takes an argument is refused when it is the last word.
        if (row == nullptr || (row->argument != nullptr && i + 1 >= argc))
            return OptionError(argv[i]);
        // The increment consumes the argument, and the loop's own one steps past it. In "--timeout
        // 5 get Name" the index goes from 1 to 2 for the 5, then to 3 for get. The argument is
        // taken whatever it looks like, so "--file --stdin" names a file called --stdin.
        const int result = row->apply(row->argument != nullptr ? argv[++i] : nullptr, options);
        if (result != kSucceeded)
            return result;
    }
    // The index is now at the command word, or equals argc when there is none, which ParseCommand
    // reports.
    return ParseCommand(argc, argv, i, options);
}

} // namespace client
