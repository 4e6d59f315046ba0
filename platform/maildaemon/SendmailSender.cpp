// SendmailSender: starting, feeding, waiting for and stopping sendmail.
#include "SendmailSender.h"

#include <Errors.h>
#include <MailChain.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace MailDaemon {

namespace {

// Counted from the SIGTERM and not from the send's deadline, so Send can last the time-out plus
// about two seconds.
constexpr int64 kStopGraceMilliseconds = 2000;
constexpr auto kWaitStep = std::chrono::milliseconds(2);

int64 Now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A program that stops reading its input must give EPIPE, not kill the
// daemon with SIGPIPE.
void IgnoreBrokenPipes() {
    static const bool ignored = signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)ignored;
}

// The child's pid once it has ended within the deadline, 0 when it still
// runs then, -1 when it cannot be waited for.
pid_t WaitUntil(pid_t child, int64 deadline, int* result) {
    for (;;) {
        const pid_t ended = waitpid(child, result, WNOHANG);
        if (ended != 0 && !(ended < 0 && errno == EINTR))
            return ended;
        if (Now() >= deadline)
            return 0;
        std::this_thread::sleep_for(kWaitStep);
    }
}

} // namespace

SendmailSender::SendmailSender(const std::string& program, int32 timeoutSeconds)
    : m_Program(program.empty() ? Gullwing::Mail::kDefaultSendmail : program),
      m_TimeoutSeconds(timeoutSeconds) {}

status_t SendmailSender::Send(const std::string& message, std::string* reason) {
    IgnoreBrokenPipes();
    // One deadline covers feeding and waiting together: with a time-out of 60 seconds, a feed that
    // takes 50 leaves 10 for the exit. The widening to int64 comes before the multiplication,
    // since 3,000,000 seconds are already more milliseconds than an int32 holds.
    const int64 deadline = Now() + int64(m_TimeoutSeconds) * 1000;
    int input = -1;
    pid_t child = -1;
    status_t status = Start(&input, &child, reason);
    if (status != B_OK)
        return status;
    const FeedResult fed = Feed(input, message, deadline);
    // Closing the pipe is what gives the program its end of input. It has to come before Wait, or
    // a program that reads to the end would sit there until the time-out.
    close(input);
    if (fed == FeedResult::TimedOut)
        return Stop(child, reason);
    // A refused message still waits for the exit, because the program's own failure says more than
    // a broken pipe does. The refusal decides the result only when the program ends with status 0.
    status = Wait(child, deadline, reason);
    if (status == B_OK && fed == FeedResult::Refused) {
        *reason = m_Program + " did not read the whole message";
        return B_IO_ERROR;
    }
    return status;
}

status_t SendmailSender::Start(int* input, pid_t* child, std::string* reason) const {
    int pipeEnds[2];
    // Close-on-exec keeps the child from inheriting the write end; holding it, the child would
    // never see the end of its own input. The copy that dup2 makes on standard input does not
    // carry the flag and stays open.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        *reason = "cannot start " + m_Program + ": " + strerror(errno);
        return StatusFromErrno(errno);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
    // The program starts with the signals as a fresh process has them, in a
    // process group of its own, so that a time-out stops all of it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    // The attributes take a copy of the set, so it can be reused: empty here, to block no signal,
    // then holding SIGPIPE for the defaults. An ignored signal stays ignored across exec, so the
    // child would otherwise inherit the SIG_IGN set by IgnoreBrokenPipes.
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    // Group 0 makes the child the leader of a new group whose ID is its own pid; Stop relies on
    // that when it signals -child.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                              POSIX_SPAWN_SETPGROUP);
    const char* arguments[] = {m_Program.c_str(), "-t", "-i", nullptr};
    const int error = posix_spawnp(child, m_Program.c_str(), &actions, &attributes,
                                   const_cast<char* const*>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent must give up its read end: while it holds one, a write after the program's death
    // fills the pipe and never fails with EPIPE.
    close(pipeEnds[0]);
    if (error != 0) {
        close(pipeEnds[1]);
        *reason = "cannot start " + m_Program + ": " + strerror(error);
        return StatusFromErrno(error);
    }
    // Set on the write end alone, so the program's standard input still blocks as it expects.
    // Without it a write to a full pipe could hang past the deadline.
    fcntl(pipeEnds[1], F_SETFL, fcntl(pipeEnds[1], F_GETFL) | O_NONBLOCK);
    *input = pipeEnds[1];
    return B_OK;
}

// Writes until the pipe is full, then sleeps in poll until there is room or the time is up.
// Partial writes move the offset on. An empty message skips the loop and counts as Fed.
SendmailSender::FeedResult SendmailSender::Feed(int input, const std::string& message,
                                                int64 deadline) const {
    size_t written = 0;
    while (written < message.size()) {
        const ssize_t count = write(input, message.data() + written, message.size() - written);
        if (count > 0) {
            written += size_t(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno != EAGAIN)
            return FeedResult::Refused; // EPIPE: it has stopped reading
        const int64 left = deadline - Now();
        if (left <= 0)
            return FeedResult::TimedOut;
        pollfd ready{input, POLLOUT, 0};
        // poll takes an int, so a longer wait is cut to INT32_MAX milliseconds and the loop goes
        // round again. Its result isn't needed: the next write shows whether there is room, an
        // error or still nothing.
        poll(&ready, 1, int(std::min<int64>(left, INT32_MAX)));
    }
    return FeedResult::Fed;
}

// Success is exit status 0 alone. A child still running at the deadline is handed to Stop, which
// sets the reason and the status.
status_t SendmailSender::Wait(pid_t child, int64 deadline, std::string* reason) const {
    int result = 0;
    const pid_t ended = WaitUntil(child, deadline, &result);
    if (ended == 0)
        return Stop(child, reason);
    if (ended < 0) {
        *reason = "cannot wait for " + m_Program + ": " + strerror(errno);
        return StatusFromErrno(errno);
    }
    if (WIFEXITED(result) && WEXITSTATUS(result) == 0)
        return B_OK;
    if (WIFEXITED(result))
        *reason = m_Program + " exited with status " + std::to_string(WEXITSTATUS(result));
    else
        *reason = m_Program + " was killed by signal " + std::to_string(WTERMSIG(result));
    return B_ERROR;
}

status_t SendmailSender::Stop(pid_t child, std::string* reason) const {
    // The negative pid addresses the whole process group, so helpers the program started in it get
    // the signal too.
    kill(-child, SIGTERM);
    int result = 0;
    // Only 0 means that the child is still running; after any other answer there is nothing left
    // to wait for and SIGKILL is skipped.
    if (WaitUntil(child, Now() + kStopGraceMilliseconds, &result) == 0) {
        kill(-child, SIGKILL);
        // SIGKILL can't be caught or ignored, so this wait needs no deadline. It collects the
        // child, which would otherwise remain as a zombie.
        while (waitpid(child, &result, 0) < 0 && errno == EINTR) {
        }
    }
    *reason = m_Program + " did not finish within " + std::to_string(m_TimeoutSeconds) + " seconds";
    // The time-out stands however the child ended, even if it exits with status 0 during the grace
    // period.
    return B_TIMED_OUT;
}

} // namespace MailDaemon
