/*
 * Runs other programs for the tests, each as a child process whose output and errors go to files
 * of its own, which can be read while it still runs. Waiting is done by polling: the check for a
 * running child also collects its exit code, and from then on the process id is -1. The free
 * functions build on this to run a command to its end, wait for a first line of output, or start a
 * virtual display.
 */
#include "ProgramRunner.h"

#include "TestEnvironment.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Together with the process id it makes file names unique, so runs sharing a folder, even from
// several test processes, don't overwrite each other: run4321-0.out, then run4321-1.out.
std::atomic<int> g_RunCounter{0};

} // namespace

RunningProgram::RunningProgram(const std::vector<std::string>& arguments,
                               const std::string& outputDirectory) {
    const std::string stem =
        outputDirectory + "/run" + std::to_string(getpid()) + "-" + std::to_string(g_RunCounter++);
    m_OutputPath = stem + ".out";
    m_ErrorPath = stem + ".err";

    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // execv finds the end of the list by this null pointer. It does not search PATH, so the first
    // argument must be a path.
    argv.push_back(nullptr);

    m_Pid = fork();
    if (m_Pid == 0) {
        // Reading from /dev/null gives end of file at once, so a program that reads its input
        // cannot hang on the test's terminal.
        int input = open("/dev/null", O_RDONLY);
        int output = open(m_OutputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int error = open(m_ErrorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(input, 0);
        dup2(output, 1);
        dup2(error, 2);
        execv(argv[0], argv.data());
        // Reached only if execv failed. _exit skips the exit handlers and buffered output copied
        // from the test process; 127 is the shell's code for a command not found.
        _exit(127);
    }
}

RunningProgram::~RunningProgram() {
    if (IsRunning())
        Kill();
}

// On a timeout it returns false, leaves the program running and does not touch exitCode; stopping
// it is up to the caller, as RunToEnd does.
bool RunningProgram::WaitForExit(double timeoutSeconds, int* exitCode) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (IsRunning()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (exitCode != nullptr)
        *exitCode = m_ExitCode;
    return true;
}

bool RunningProgram::IsRunning() {
    if (m_Pid <= 0)
        return false;
    int status = 0;
    pid_t result = waitpid(m_Pid, &status, WNOHANG);
    if (result == 0)
        return true;
    // A program ended by a signal gets 128 plus its number, as in a shell: SIGKILL, 9, gives 137.
    if (result == m_Pid)
        m_ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Once collected, the id may be given to another process, so it must not be signalled or
    // waited for again.
    m_Pid = -1;
    return false;
}

void RunningProgram::Kill() {
    if (m_Pid <= 0)
        return;
    kill(m_Pid, SIGKILL);
    int status = 0;
    // Blocks until the child is gone, so no zombie remains; SIGKILL cannot be caught or ignored.
    waitpid(m_Pid, &status, 0);
    m_ExitCode = 128 + SIGKILL;
    m_Pid = -1;
}

std::string RunningProgram::Output() const {
    return testing_support::ReadWholeFile(m_OutputPath);
}

std::string RunningProgram::ErrorOutput() const {
    return testing_support::ReadWholeFile(m_ErrorPath);
}

// Returns -1 on a timeout, which no exit status can be. What was written until then is still
// handed back.
int RunToEnd(const std::vector<std::string>& arguments, const std::string& outputDirectory,
             double timeoutSeconds, std::string* output, std::string* errorOutput) {
    RunningProgram program(arguments, outputDirectory);
    int exitCode = -1;
    if (!program.WaitForExit(timeoutSeconds, &exitCode)) {
        program.Kill();
        exitCode = -1;
    }
    if (output != nullptr)
        *output = program.Output();
    if (errorOutput != nullptr)
        *errorOutput = program.ErrorOutput();
    return exitCode;
}

std::string FirstOutputLine(RunningProgram& program, double timeoutSeconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        const std::string output = program.Output();
        const size_t end = output.find('\n');
        // Only a line that has its newline counts, since one without it may be half written.
        if (end != std::string::npos)
            return output.substr(0, end);
        if (!program.IsRunning() || std::chrono::steady_clock::now() >= deadline)
            return std::string();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string FindOnPath(const std::string& program) {
    const char* path = getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (access((folder + "/" + program).c_str(), X_OK) == 0)
            return folder + "/" + program;
    return std::string();
}

std::unique_ptr<RunningProgram> StartVirtualDisplay(const std::string& xvfb,
                                                    const std::string& outputDirectory,
                                                    std::string* displayName) {
    // -displayfd 1: Xvfb writes the number of the display it took.
    auto display = std::make_unique<RunningProgram>(
        std::vector<std::string>{xvfb, "-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten",
                                 "tcp"},
        outputDirectory);
    // No number within ten seconds leaves displayName empty, though the returned pointer is still
    // set. The display runs only as long as the caller keeps that pointer.
    const std::string number = FirstOutputLine(*display, 10);
    *displayName = number.empty() ? std::string() : ":" + number;
    return display;
}

std::vector<std::string> InDirectory(const std::string& directory, const std::string& input,
                                     const std::vector<std::string>& command) {
    // The shell takes directory as $0 and input as $1; shift then leaves just the command in "$@".
    // Passed as arguments, names with spaces stay whole. A relative input is looked up inside
    // directory, as cd comes first, and exec keeps the process id, so Kill reaches the command
    // itself.
    std::vector<std::string> arguments{"/bin/sh", "-c",
                                       "cd \"$0\" && i=\"$1\" && shift && "
                                       "exec \"$@\" < \"$i\"",
                                       directory, input};
    arguments.insert(arguments.end(), command.begin(), command.end());
    return arguments;
}
