/*
 * Runs the server or the scripting client to its end as a user would, and builds the exact lines
 * that their replies should print, so that tests can compare whole strings. The two run methods
 * put the program's path before the words and return exit code, output and error text together.
 * For a program that keeps running, the wait methods poll its collected text instead. FailureLine
 * and ResultLine fix the wording of replies, while IsEvaluationLine checks only the form, because
 * ratios are not known in advance.
 */
#include "CommandLineSupport.h"

#include <Errors.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

bool PollFor(const std::function<std::string()>& read, const std::string& text,
             double timeoutSeconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // Searches everything read so far on each round, so text that arrives in pieces is found, and
    // so is text that was there before the call. Reading comes before the deadline check, which
    // lets even a timeout of zero succeed once.
    while (read().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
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

// Adds the full stop and the newline itself, so message is passed without them.
std::string FailureLine(const std::string& commandText, int32_t error, const std::string& message) {
    return "Failure of command " + commandText + ", error " + std::to_string(error) + " (" +
           StatusText(error) + "), message: " + message + ".\n";
}

bool IsNumber(const std::string& text) {
    char* end = nullptr;
    strtod(text.c_str(), &end);
    // The end pointer must reach the last character, so "0.5x" fails. Empty text needs its own
    // test, because strtod then stops at the end without having read a number.
    return !text.empty() && end == text.c_str() + text.size();
}

bool IsEvaluationLine(const std::string& output, const std::string& commandText) {
    const std::string start = "Result of command to " + commandText + " is:\t";
    if (output.compare(0, start.size(), start) != 0 || output.empty() || output.back() != '\n')
        return false;
    // Cannot wrap around: start ends in a tab and output in a newline, so output is at least one
    // character longer.
    const std::string rest = output.substr(start.size(), output.size() - start.size() - 1);
    const std::string listStart = "\twith top words:\t";
    const size_t list = rest.find(listStart);
    if (list == std::string::npos)
        return IsNumber(rest);
    if (!IsNumber(rest.substr(0, list)))
        return false;
    // Tab-separated word/ratio pairs; a word holds no tab, slash or newline.
    size_t position = list + listStart.size();
    while (true) {
        const size_t slash = rest.find('/', position);
        // Refuses an empty word and a tab before the slash, which means a word without a ratio.
        // With no tab or newline left the search gives npos, which is never below slash.
        if (slash == std::string::npos || slash == position ||
            rest.find_first_of("\t\n", position) < slash)
            return false;
        const size_t tab = rest.find('\t', slash);
        // In "pills/0.99\tcheap/0.98" the slash is at 5 and the tab at 10, so four characters from
        // 6 are tested: "0.99". The last pair has no tab, and npos as the length takes the rest.
        if (!IsNumber(rest.substr(slash + 1, tab == std::string::npos ? tab : tab - slash - 1)))
            return false;
        if (tab == std::string::npos)
            return true;
        // After a trailing tab the next round finds no slash and returns false.
        position = tab + 1;
    }
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}
