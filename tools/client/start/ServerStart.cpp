// Starting the server and waiting until it answers.
#include "ServerStart.h"

#include "AppSignature.h"
#include "ClientExit.h"
#include "RuntimeDirectory.h"
#include "ServerProgram.h"
#include "ServerSignature.h"
#include "UserDirectories.h"

#include <Errors.h>
#include <FileLock.h>
#include <OS.h>
#include <SavedFiles.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Launches the server as a detached process and polls until it can be reached. StartServer takes
// the start lock, looks again for a running server, and only then lets StartLocked find the
// program, open the log, spawn and wait. The lock object lives in StartServer's frame, so it
// covers the whole wait. Failures go through StartFailure, which prints the reason and gives the
// exit status to return.
extern char** environ;

namespace client {

namespace {

// Times are in microseconds: 10 seconds for the whole wait, with pauses growing from 1 to 10
// milliseconds.
constexpr bigtime_t kStartTimeout = 10000000;
constexpr bigtime_t kFirstPollDelay = 1000;
constexpr bigtime_t kLongestPollDelay = 10000;
constexpr const char* kQuietVariable = "CHAFFWICK_QUIET=1";

// Returns the status so that a caller can report and leave in one statement.
int StartFailure(const std::string& problem) {
    std::cerr << kProgramName << ": cannot start " << kServerProgramName << ": " << problem
              << std::endl;
    return kNoAnswer;
}

std::string Described(const std::string& path, status_t status) {
    return "\"" + path + "\" (" + StatusText(status) + ")";
}

// A stream drops trailing zeros, so 10000000 gives "10" and 2500000 gives "2.5".
std::string Seconds(bigtime_t microseconds) {
    std::ostringstream text;
    text << double(microseconds) / 1e6;
    return text.str();
}

// *application is written only on success, so a failed look leaves the caller's messenger as it
// was.
bool Reach(BMessenger* application) {
    status_t status = B_OK;
    const BMessenger found(g_CWKAppSignature, -1, &status);
    if (status != B_OK)
        return false;
    *application = found;
    return true;
}

// Beside the server's socket; not the lock of the socket itself, which the
// starting server takes while this one is held.
status_t StartLockPath(std::string* path) {
    const status_t status = BPrivate::ApplicationRuntimeDirectory(path);
    if (status == B_OK)
        *path += "/" + BPrivate::AppSignatureFileName(g_CWKAppSignature) + ".start";
    return status;
}

status_t LogPath(std::string* path) {
    const status_t status = ClientStateDirectory(path);
    if (status == B_OK)
        *path += "/ChaffwickServer.log";
    return status;
}

// O_APPEND puts each write at the current end of the file, so starts that share the log do not
// overwrite one another. O_NOFOLLOW makes the open fail when the log's own name is a symbolic
// link.
status_t OpenLog(const std::string& path, int* descriptor) {
    *descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    return *descriptor >= 0 ? B_OK : StatusFromErrno();
}

// A line that tells one start from the next in the appended log.
void WriteStartLine(int log, const std::string& program) {
    const time_t now = time(nullptr);
    struct tm parts;
    char stamp[32] = "";
    if (gmtime_r(&now, &parts) != nullptr)
        strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S UTC", &parts);
    // The result is not looked at: a log line that cannot be written does not stop the start.
    BPrivate::WriteAll(log,
                       std::string(kProgramName) + ": starting " + program + " at " + stamp + "\n");
}

// The client's environment with the quiet start asked for.
std::vector<char*> QuietEnvironment() {
    std::vector<char*> environment;
    // The length takes in the "=", 16 characters here, so an inherited CHAFFWICK_QUIET with any
    // value is replaced, while a longer name such as CHAFFWICK_QUIETER is kept.
    const size_t nameLength = strchr(kQuietVariable, '=') - kQuietVariable + 1;
    for (char** entry = environ; *entry != nullptr; entry++) {
        if (strncmp(*entry, kQuietVariable, nameLength) != 0)
            environment.push_back(*entry);
    }
    environment.push_back(const_cast<char*>(kQuietVariable));
    // posix_spawn finds the end of the environment by this null pointer. The entries still point
    // into environ, so the vector must be used before the environment changes.
    environment.push_back(nullptr);
    return environment;
}

status_t SpawnDetached(const std::string& program, int log, pid_t* pid) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // File actions run in the child in the order they are added. The log must be copied to 1 and 2
    // before everything from 3 up is closed, and the copies do not carry the log's close-on-exec
    // flag.
    posix_spawn_file_actions_adddup2(&actions, log, 1);
    posix_spawn_file_actions_adddup2(&actions, log, 2);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // The change of folder comes before the program is executed, which does no harm because
    // FindServerProgram returns absolute paths.
    posix_spawn_file_actions_addchdir_np(&actions, "/");
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    // A blocked or ignored signal would otherwise stay so in the new program. The two sets take
    // effect only through the matching flags below.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    const int error = posix_spawn(pid, program.c_str(), &actions, &attributes, arguments,
                                  QuietEnvironment().data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number instead of setting errno, so the number is passed on
    // explicitly.
    return error == 0 ? B_OK : StatusFromErrno(error);
}

// How the started server ended, or empty while it runs. A client that
// ignores SIGCHLD has its children reaped at once.
std::string EndOf(pid_t pid) {
    int status = 0;
    // WNOHANG makes this a poll: 0 means still running. Any result other than the pid means that
    // no exit status can be had, so the text is a bare "ended". A successful call reaps the child,
    // so its status can be read only once.
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == 0)
        return std::string();
    if (ended != pid)
        return "ended";
    if (WIFEXITED(status))
        return "ended with exit status " + std::to_string(WEXITSTATUS(status));
    return "was killed by signal " + std::to_string(WTERMSIG(status));
}

int WaitForAnswer(const std::string& program, pid_t pid, bigtime_t timeout,
                  const std::string& logPath, BMessenger* application) {
    const bigtime_t giveUp = system_time() + timeout;
    // The pauses run 1, 2, 4, 8 and then 10 milliseconds: a quick start is noticed soon and a slow
    // one is not polled too often.
    for (bigtime_t delay = kFirstPollDelay;; delay = std::min(delay * 2, kLongestPollDelay)) {
        if (Reach(application))
            return kSucceeded;
        const std::string end = EndOf(pid);
        // A server that ended may have handed over to one started meanwhile.
        if (!end.empty())
            return Reach(application) ? kSucceeded
                                      : StartFailure(program + " " + end + "; see " + logPath);
        // The deadline is tested after the look, so even a time-out of 0 gets one attempt. On
        // giving up, the started program is left running.
        if (system_time() >= giveUp)
            return StartFailure(program + " did not answer within " + Seconds(timeout) +
                                " seconds; see " + logPath);
        // The pause is cut to the time left: with 3 milliseconds to go, a delay of 8 becomes 3.
        // The lower bound of 0 covers a clock that passes the deadline after the test above.
        snooze(std::min(delay, std::max<bigtime_t>(giveUp - system_time(), 0)));
    }
}

// The lock is held: start the program and wait.
int StartLocked(const Options& options, BMessenger* application) {
    const std::string program = FindServerProgram(OwnProgramFolder(), getenv("PATH"));
    if (program.empty())
        return StartFailure(std::string("no ") + kServerProgramName + " beside " + kProgramName +
                            " or on PATH");
    std::string logPath;
    status_t status = LogPath(&logPath);
    int log = -1;
    if (status == B_OK)
        status = OpenLog(logPath, &log);
    if (status != B_OK)
        return StartFailure("cannot open its log " + Described(logPath, status));
    WriteStartLine(log, program);
    pid_t pid = -1;
    status = SpawnDetached(program, log, &pid);
    // The child has its own copies by now, so the client's descriptor can go whether or not the
    // spawn worked.
    close(log);
    if (status != B_OK)
        return StartFailure("cannot run " + Described(program, status));
    return WaitForAnswer(program, pid, std::min(kStartTimeout, options.timeout), logPath,
                         application);
}

} // namespace

int StartServer(const Options& options, BMessenger* application) {
    std::string lockPath;
    const status_t status = StartLockPath(&lockPath);
    if (status != B_OK)
        return StartFailure("the runtime directory " + Described(lockPath, status) +
                            " cannot be used");
    const BPrivate::FileLock lock(lockPath.c_str());
    if (lock.InitCheck() != B_OK)
        return StartFailure("cannot lock " + Described(lockPath, lock.InitCheck()));
    // Another client may have started one while this one waited.
    if (Reach(application))
        return kSucceeded;
    return StartLocked(options, application);
}

} // namespace client
