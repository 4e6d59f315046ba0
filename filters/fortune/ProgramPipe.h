// ProgramPipe: one run of a program started without a shell, its argument
// vector given as is, its standard input on /dev/null and its standard
// output on a pipe that the caller reads to the end. The program's standard
// error stream stays the caller's. There is no time-out: Wait blocks until
// the program ends.
#pragma once

#include <SupportDefs.h>

#include <sys/types.h>

class ProgramPipe {
public:
    enum class Start {
        kRunning, // the program runs; read its output
        kNotRun,  // the program could not be run (missing, not executable): no output
        kNoPipe,  // no pipe or no process could be made: the system lacks resources
    };

    ProgramPipe() = default;
    ~ProgramPipe(); // waits for a program still running
    ProgramPipe(const ProgramPipe&) = delete;
    ProgramPipe& operator=(const ProgramPipe&) = delete;

    // Starts program with argument as its one argument, or with none when
    // argument is null.
    Start Run(const char* program, const char* argument);
    // The next bytes of the output: their number, 0 at its end (at once when
    // nothing runs), or a negative status when reading fails.
    ssize_t Read(void* buffer, size_t size);
    // Closes the pipe and waits until the program has ended.
    void Wait();

private:
    int m_Output = -1;
    pid_t m_Process = -1;
};
