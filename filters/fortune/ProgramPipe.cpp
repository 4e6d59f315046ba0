// ProgramPipe: posix_spawn with the pipe's write end as standard output.
// Both ends are close-on-exec, so no other program that the host starts
// meanwhile holds the pipe open.
#include "ProgramPipe.h"

#include <Errors.h>

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// posix_spawn's errors that mean the system could not make the process, as
// against a program that cannot be run (missing, not executable).
bool IsShortage(int error) {
    return error == EAGAIN || error == ENOMEM || error == EMFILE || error == ENFILE;
}

// posix_spawn's error, or 0 when the program runs as *process.
int Spawn(pid_t* process, const char* program, const char* argument, int output) {
    posix_spawn_file_actions_t actions;
    int error = posix_spawn_file_actions_init(&actions);
    if (error != 0)
        return error;
    error = posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    if (error == 0)
        error = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // No argument after the path when argument is null.
    char* const arguments[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
    if (error == 0)
        error = posix_spawn(process, program, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

} // namespace

ProgramPipe::~ProgramPipe() {
    Wait();
}

ProgramPipe::Start ProgramPipe::Run(const char* program, const char* argument) {
    Wait();
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return Start::kNoPipe;
    pid_t process = -1;
    const int error = Spawn(&process, program, argument, ends[1]);
    close(ends[1]);
    if (error != 0) {
        close(ends[0]);
        return IsShortage(error) ? Start::kNoPipe : Start::kNotRun;
    }
    m_Output = ends[0];
    m_Process = process;
    return Start::kRunning;
}

ssize_t ProgramPipe::Read(void* buffer, size_t size) {
    if (m_Output < 0)
        return 0;
    for (;;) {
        const ssize_t count = read(m_Output, buffer, size);
        if (count >= 0)
            return count;
        if (errno != EINTR)
            return StatusFromErrno();
    }
}

void ProgramPipe::Wait() {
    // Closed first, so that a program still writing ends instead of blocking.
    if (m_Output >= 0) {
        close(m_Output);
        m_Output = -1;
    }
    if (m_Process > 0) {
        while (waitpid(m_Process, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_Process = -1;
    }
}
