// CommandLine: the table of commands, the usage text and the dispatch.
#include "CommandLine.h"

#include "ChainCommands.h"
#include "ConfigureCommand.h"
#include "Diagnostics.h"
#include "QueueCommand.h"
#include "SendCommand.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace MailDaemon {

namespace {

// Turns the program's words into one call of a command handler, with a single table behind both
// the parsing and the usage text. RunCommandLine has the words parsed first, then prints the help
// or version, reports the error, or calls the handler found. Argument counts are checked against
// the table before a handler runs, so handlers index their arguments up to the row's minimum
// without checking again.
constexpr size_t kAny = SIZE_MAX;

// The rows appear in the usage text in this order. The array size must match the number of rows: a
// spare element would have a null name, which UsageText would read as a string. The rows with a
// null handler are there for the usage text only.
const std::array<Command, 16> kCommands{{
    {"chains", "", "every chain: ID, name, direction, meta data, sender and filters", 0, 0,
     ListChains},
    {"new-chain", "NAME [--inbound]",
     "makes a chain (outbound unless --inbound) and prints its ID; the first outbound chain "
     "becomes the default",
     1, 2, NewChain},
    {"remove-chain", "CHAIN", "removes the chain", 1, 1, RemoveChain},
    {"set-default", "CHAIN", "makes the outbound chain the default outbound chain", 1, 1,
     SetDefault},
    {"set-meta", "CHAIN KEY VALUE",
     "sets a string of the chain's meta data (the outbox's folder is \"path\")", 3, 3, SetMeta},
    {"add-filter", "CHAIN ADDON",
     "appends a filter and prints its index; ADDON is a path, or a name (NAME.so) searched in "
     "$CHAFFWICK_MAIL_FILTERS (colon-separated folders), then in " CHAFFWICK_MAIL_FILTER_FOLDER
     " beside the program's folder",
     2, 2, AddFilter},
    {"remove-filter", "CHAIN INDEX", "removes a filter (INDEX counts from 0, the producer)", 2, 2,
     RemoveFilter},
    {"set-filter", "CHAIN INDEX KEY VALUE", "sets a string setting of the filter", 4, 4, SetFilter},
    {"unset-filter", "CHAIN INDEX KEY", "removes a setting of the filter", 3, 3, UnsetFilter},
    {"set-sender", "CHAIN sendmail [PROGRAM] | CHAIN folder FOLDER",
     "sends each message through PROGRAM -t -i (default /usr/sbin/sendmail), or writes it as a "
     "new file into FOLDER",
     2, 3, SetSender},
    {"set-timeout", "CHAIN SECONDS",
     "how long one sendmail may run before it is stopped (default 120)", 2, 2, SetTimeout},
    {"configure", "CHAIN INDEX",
     "opens the filter's configuration panel in a window: Save stores what it shows, Cancel "
     "stores nothing",
     2, 2, ConfigureFilter},
    {"queue", "[--chain CHAIN] FILE...",
     "copies each FILE into the chain's \"path\" folder (the default chain when not given) as a "
     "message waiting to be sent, and prints its path",
     1, kAny, QueueFiles},
    {"send", "[CHAIN]", "runs the outbound chain (the default when not given)", 0, 1, SendChain},
    {"--help", "", "shows this text (also -h)", 0, 0, nullptr},
    {"--version", "", "shows the version", 0, 0, nullptr},
}};

// The width includes the indent, so descriptions have 72 columns for their words.
constexpr size_t kUsageWidth = 78;
constexpr const char* kDescriptionIndent = "      ";

// text in lines of at most kUsageWidth columns, each indented.
std::string Wrapped(const std::string& text, const std::string& indent) {
    std::string wrapped;
    std::string line = indent;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        // A line longer than its indent already holds a word. The first test lets a word wider
        // than the whole line stand alone instead of leaving a blank line before it. With 70
        // columns used, a word of 7 letters still fits (70 + 1 + 7 = 78) and one of 8 starts a new
        // line.
        if (line.size() > indent.size() && line.size() + 1 + word.size() > kUsageWidth) {
            wrapped += line + "\n";
            line = indent;
        }
        line += (line.size() > indent.size() ? " " : "") + word;
        start = end + 1;
    }
    return wrapped + line + "\n";
}

bool IsHelp(const std::string& word) {
    return word == "--help" || word == "-h";
}

} // namespace

std::span<const Command> Commands() {
    return kCommands;
}

std::string UsageText() {
    std::string text = std::string("Usage: ") + kProgramName + " COMMAND [ARGUMENT...]\n\n" +
                       "Runs and edits the mail daemon's chains (CHAIN is a chain's ID).\n\n"
                       "Commands:\n";
    for (const Command& command : kCommands) {
        text += std::string("  ") + command.name;
        if (command.synopsis[0] != '\0')
            text += std::string(" ") + command.synopsis;
        text += "\n" + Wrapped(command.description, kDescriptionIndent);
    }
    text += "\nExit status: 0 success; 1 send ran, but a message was not sent; 2 bad usage;\n"
            "3 the command could not be carried out (the chain file cannot be read, no such\n"
            "chain, a filter cannot be used: nothing is sent).\n";
    return text;
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& words) {
    ParsedCommandLine parsed;
    if (words.empty()) {
        parsed.error = "no command given";
        return parsed;
    }
    // These words are handled ahead of the table, whose rows for them have no handler to call.
    if (IsHelp(words[0]) || words[0] == "--version") {
        const bool help = IsHelp(words[0]);
        if (words.size() > 1)
            parsed.error = std::string(help ? "--help" : "--version") + " takes no arguments";
        else
            (help ? parsed.help : parsed.version) = true;
        return parsed;
    }
    for (const Command& command : kCommands) {
        // Skipping rows without a handler means that a command set in the result can be called
        // without a null check.
        if (command.handler == nullptr || words[0] != command.name)
            continue;
        // The command's own name is not counted: "set-filter 1 0 KEY VALUE" has a count of 4.
        const size_t count = words.size() - 1;
        if (count < command.minimumArguments)
            parsed.error = std::string("missing argument to ") + command.name;
        else if (count > command.maximumArguments)
            parsed.error = std::string("too many arguments to ") + command.name;
        else {
            // The pointer leads into the constant table, which lives as long as the program, so
            // the result may be copied and kept.
            parsed.command = &command;
            parsed.arguments.assign(words.begin() + 1, words.end());
        }
        return parsed;
    }
    parsed.error = "unknown command '" + words[0] + "'";
    return parsed;
}

bool ParseNumber(const std::string& text, int32 minimum, int32* value) {
    int32 number = 0;
    const char* end = text.data() + text.size();
    // from_chars accepts a leading minus, so the first character is checked here. Otherwise "-0"
    // would be read as 0 and pass a minimum of 0.
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // Trailing text such as in "12x" stops the parse before the end, and 2147483648 is out of
    // range for int32. On failure *value keeps what it held.
    if (error != std::errc() || stop != end || number < minimum)
        return false;
    *value = number;
    return true;
}

int RunCommandLine(int argc, char** argv) {
    const ParsedCommandLine parsed =
        ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        fputs(UsageText().c_str(), stdout);
        return kExitSuccess;
    }
    if (parsed.version) {
        printf("%s %s\n", kProgramName, CHAFFWICK_REVISION);
        return kExitSuccess;
    }
    // With help and version dealt with, a null command means that the parser has set an error,
    // even when no words were given.
    if (parsed.command == nullptr)
        return UsageError(parsed.error);
    return parsed.command->handler(parsed.arguments);
}

} // namespace MailDaemon
