// CommandLine: the daemon's commands in one table, which gives both the
// dispatch and the usage text, and the checks of their numeric arguments.
#pragma once

#include <SupportDefs.h>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace MailDaemon {

using Arguments = std::vector<std::string>;
// Runs a command on the words after its name; returns the exit status.
using CommandHandler = int (*)(const Arguments& arguments);

struct Command {
    const char* name;
    const char* synopsis; // the words after the name, as the usage shows them
    const char* description;
    size_t minimumArguments;
    size_t maximumArguments;
    CommandHandler handler;
};

std::span<const Command> Commands();
std::string UsageText();

// What the words of a command line ask for: the help, the version, a command
// with its arguments, or none of them (error says why).
struct ParsedCommandLine {
    bool help = false;
    bool version = false;
    const Command* command = nullptr;
    Arguments arguments;
    std::string error;
};
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& words);

// Parses all of text as a decimal number in [minimum, INT32_MAX].
bool ParseNumber(const std::string& text, int32 minimum, int32* value);

int RunCommandLine(int argc, char** argv);

} // namespace MailDaemon
