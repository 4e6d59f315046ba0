// Runs a real program as a user would: its own process, with the test's
// environment (HOME and the XDG directories of the test's temporary home),
// standard input from /dev/null and its output streams captured in files.
#pragma once

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class RunningProgram {
public:
    // Starts arguments[0] with the given arguments; outputDirectory receives
    // the captured streams.
    RunningProgram(const std::vector<std::string>& arguments, const std::string& outputDirectory);
    ~RunningProgram(); // kills the program if it still runs
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Waits up to timeoutSeconds; true when the program ended, with its exit
    // code (or 128 + signal) in exitCode.
    bool WaitForExit(double timeoutSeconds, int* exitCode = nullptr);
    bool IsRunning();
    void Kill();
    pid_t Pid() const { return m_Pid; } // -1 once it has ended

    std::string Output() const;      // what it wrote to the standard output
    std::string ErrorOutput() const; // what it wrote to the standard error

private:
    pid_t m_Pid = -1;
    int m_ExitCode = -1;
    std::string m_OutputPath;
    std::string m_ErrorPath;
};

// Runs a program to its end (at most timeoutSeconds) and gives its exit code,
// or -1 when it had to be killed.
int RunToEnd(const std::vector<std::string>& arguments, const std::string& outputDirectory,
             double timeoutSeconds, std::string* output = nullptr,
             std::string* errorOutput = nullptr);

// The first line that the program writes to its standard output, without
// its newline, once it is whole (waiting at most timeoutSeconds); empty when
// none came.
std::string FirstOutputLine(RunningProgram& program, double timeoutSeconds);

// The command, run through /bin/sh in directory with its standard input from
// input.
std::vector<std::string> InDirectory(const std::string& directory, const std::string& input,
                                     const std::vector<std::string>& command);

// The program's path in a folder of PATH; empty when it is not there.
std::string FindOnPath(const std::string& program);

// An X server of its own (the Xvfb program at xvfb) on a display that it
// picks free; displayName receives the display's name (":N"), or stays
// empty when the server did not start (its error output says why).
std::unique_ptr<RunningProgram> StartVirtualDisplay(const std::string& xvfb,
                                                    const std::string& outputDirectory,
                                                    std::string* displayName);
