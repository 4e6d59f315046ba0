#include "CommandLineSupport.h"

#include <Errors.h>

#include <chrono>
#include <functional>
#include <regex>
#include <thread>

namespace {

// Runs the command in directory with its standard input from input.
std::vector<std::string> InDirectory(const std::string& directory, const std::string& input,
                                     const std::vector<std::string>& command) {
    std::vector<std::string> arguments{"/bin/sh", "-c",
                                       "cd \"$0\" && i=\"$1\" && shift && "
                                       "exec \"$@\" < \"$i\"",
                                       directory, input};
    arguments.insert(arguments.end(), command.begin(), command.end());
    return arguments;
}

bool PollFor(const std::function<std::string()>& read, const std::string& text,
             double timeoutSeconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (read().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string EscapedForPattern(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

} // namespace

const char* const kSpamMail =
    "From: Best Deals <deals@offers.example>\r\n"
    "To: you@example.org\r\n"
    "Subject: Cheap pills, act now\r\n"
    "\r\n"
    "Buy cheap pills now!  Unbelievable offer, free money, click here.\r\n";
const char* const kGenuineMail = "From: Anna <anna@example.org>\r\n"
                                 "To: you@example.org\r\n"
                                 "Subject: Lunch on Thursday\r\n"
                                 "\r\n"
                                 "Shall we meet for lunch on Thursday at noon?  The project "
                                 "meeting moved to Friday.\r\n";

CommandLineEndToEndTest::Run
CommandLineEndToEndTest::RunServerCommand(const std::vector<std::string>& words,
                                          const std::string& directory) {
    std::vector<std::string> command{CHAFFWICK_SERVER_PATH};
    command.insert(command.end(), words.begin(), words.end());
    Run run;
    run.exitCode =
        RunToEnd(InDirectory(directory.empty() ? m_Home.Root() : directory, "/dev/null", command),
                 m_Home.Root(), 30, &run.output, &run.errors);
    return run;
}

CommandLineEndToEndTest::Run
CommandLineEndToEndTest::RunClient(const std::vector<std::string>& words,
                                   const std::string& directory, const std::string& input) {
    std::vector<std::string> command{CHAFFWICK_SCRIPT_PATH};
    command.insert(command.end(), words.begin(), words.end());
    Run run;
    run.exitCode =
        RunToEnd(InDirectory(directory.empty() ? m_Home.Root() : directory, input, command),
                 m_Home.Root(), 30, &run.output, &run.errors);
    return run;
}

bool CommandLineEndToEndTest::WaitForOutput(RunningProgram& program, const std::string& text,
                                            double timeoutSeconds) {
    return PollFor([&] { return program.Output(); }, text, timeoutSeconds);
}

bool CommandLineEndToEndTest::WaitForErrorOutput(RunningProgram& program, const std::string& text,
                                                 double timeoutSeconds) {
    return PollFor([&] { return program.ErrorOutput(); }, text, timeoutSeconds);
}

std::string CommandLineEndToEndTest::WriteMail(const std::string& name, const std::string& text) {
    const std::string path = m_Home.Path(name);
    testing_support::WriteWholeFile(path, text);
    return path;
}

std::string ResultLine(const std::string& commandText, const std::string& result) {
    return "Result of command to " + commandText + " is:\t" + result + "\n";
}

std::string PlainSuccessLine(const std::string& commandText) {
    return ResultLine(commandText, "just plain success");
}

std::string FailureLine(const std::string& commandText, int32_t error, const std::string& message) {
    return "Failure of command " + commandText + ", error " + std::to_string(error) + " (" +
           StatusText(error) + "), message: " + message + ".\n";
}

std::string EvaluationLinePattern(const std::string& commandText) {
    const std::string number = R"([-+0-9.e]+)";
    const std::string pair = "[^\t/\n]+/" + number;
    return EscapedForPattern("Result of command to " + commandText + " is:\t") + number +
           "(\twith top words:\t" + pair + "(\t" + pair + ")*)?\n";
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}
