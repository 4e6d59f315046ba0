/*
 * Keeps a single running copy per application signature, using a Unix socket and a lock file.
 * Claim takes the lock and tries to connect: if nobody listens, it sets up the socket and returns
 * a registration, otherwise it passes the launch messages to the running copy. If that copy is
 * quitting, Claim lets go of the lock, waits and tries again until its time is up. The destructor
 * takes the same lock to stop listening and remove the socket, so that claiming and giving up
 * don't overlap.
 */
#include "AppRegistration.h"

#include "Connection.h"
#include "Envelope.h"
#include "LooperPort.h"
#include "Message.h"
#include "RemoteHub.h"
#include "RemoteTarget.h"
#include "ReplyWaiter.h"
#include "RuntimeDirectory.h"
#include "UnixSocket.h"
#include "WaiterTarget.h"

#include <FileLock.h>

#include <OS.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace BPrivate {

namespace {

// How long the running copy may take to accept each launch message.
constexpr bigtime_t kHandOverTimeout = 5000000;
// How long a quitting copy may take to give up its claim.
constexpr bigtime_t kQuittingCopyTimeout = 10000000;
// In microseconds, as all times here. The waits double up to the longest: 10, 20, 40, 80, 160,
// then 200 ms each.
constexpr bigtime_t kFirstRetryDelay = 10000;
constexpr bigtime_t kLongestRetryDelay = 200000;

// Either there is no socket file or one is left that refuses connections. Any other error says
// nothing about a listener and must not count, since Serve then deletes the file.
bool NobodyListens(status_t status) {
    return status == B_ENTRY_NOT_FOUND || status == B_POSIX_ECONNREFUSED;
}

// Each message is confirmed by the running copy once it is in its queue;
// B_BAD_PORT_ID when that copy is quitting.
status_t HandOver(const std::shared_ptr<Connection>& connection,
                  const std::vector<BMessage>& launch) {
    const RemoteTarget application(connection,
                                   Address::Handler(kApplicationLooper, kPreferredHandler));
    // Stops at the first failure, with the earlier messages already delivered. An empty list
    // succeeds at once, so being able to connect is then enough.
    for (const BMessage& message : launch) {
        auto confirmation = std::make_shared<ReplyWaiter>();
        const ReplyRoute route{
            MessengerTarget::MessengerTo(std::make_shared<WaiterTarget>(confirmation)), false,
            false};
        // The timeout starts anew for each message, and the caller holds the file lock meanwhile:
        // three messages may take up to 15 seconds.
        const status_t status = application.Deliver(message, route, kHandOverTimeout);
        if (status != B_OK)
            return status;
    }
    return B_OK;
}

// Call it only with the lock held and after a failed connection, or the unlink takes away a live
// copy's socket. Device and inode are set only on success.
status_t Serve(const std::string& socketPath, dev_t* device, ino_t* inode) {
    // Nobody listens on a socket that is left: it is a stale one.
    unlink(socketPath.c_str());
    int fd = -1;
    status_t status = ListenSocket(socketPath, &fd);
    if (status != B_OK)
        return status;
    struct stat info;
    if (stat(socketPath.c_str(), &info) != 0) {
        // Taken before close, which may change errno.
        status = StatusFromErrno();
        close(fd);
        return status;
    }
    *device = info.st_dev;
    *inode = info.st_ino;
    // Comes last, when nothing can fail any more; until then the descriptor is closed here on
    // error.
    RemoteHub::Default().Listen(fd);
    return B_OK;
}

} // namespace

// B_OK comes with a registration, which holds the claim as long as it lives. B_ALREADY_RUNNING
// means that the running copy took the launch, and sets neither output. Every other status comes
// with a text in failure.
status_t AppRegistration::Claim(const char* signature, const std::vector<BMessage>& launch,
                                std::unique_ptr<AppRegistration>* registration,
                                std::string* failure) {
    std::string socketPath;
    std::string lockPath;
    status_t status = ApplicationSocketPath(signature, &socketPath, &lockPath);
    if (status != B_OK) {
        *failure = (status == B_NAME_TOO_LONG ? "The socket path is too long: \""
                                              : "Can't use the runtime directory \"") +
                   socketPath + "\"";
        return status;
    }
    // One deadline for all rounds together.
    const bigtime_t giveUp = system_time() + kQuittingCopyTimeout;
    for (bigtime_t delay = kFirstRetryDelay;; delay = std::min(delay * 2, kLongestRetryDelay)) {
        {
            // The lock covers only this block. Kept during the snooze, it would block the quitting
            // copy's destructor, and the wait would be in vain.
            FileLock lock(lockPath.c_str());
            if (lock.InitCheck() != B_OK) {
                *failure = "Can't lock \"" + lockPath + "\"";
                return lock.InitCheck();
            }
            std::shared_ptr<Connection> connection;
            status = RemoteHub::Default().Connect(socketPath, &connection);
            if (NobodyListens(status)) {
                dev_t device = 0;
                ino_t inode = 0;
                status = Serve(socketPath, &device, &inode);
                if (status == B_OK)
                    registration->reset(new AppRegistration(socketPath, lockPath, device, inode));
                else
                    *failure = "Can't set up the socket \"" + socketPath + "\"";
                return status;
            }
            if (status != B_OK) {
                *failure = "Can't connect to the running copy at \"" + socketPath + "\"";
                return status;
            }
            status = HandOver(connection, launch);
            // Only B_BAD_PORT_ID leads to another round, which connects anew and starts again with
            // the first message.
            if (status != B_BAD_PORT_ID) {
                if (status == B_OK)
                    return B_ALREADY_RUNNING;
                *failure = "The running copy at \"" + socketPath + "\" did not take the launch";
                return status;
            }
        }
        // Tested after the attempt, so at least one is made.
        if (system_time() >= giveUp) {
            *failure = "The running copy at \"" + socketPath + "\" did not finish quitting";
            return B_SHUTTING_DOWN;
        }
        snooze(delay);
    }
}

AppRegistration::~AppRegistration() {
    // While this is held, no new copy can put its socket in place between the stat and the unlink
    // below.
    FileLock lock(m_LockPath.c_str());
    RemoteHub::Default().StopListening();
    // The socket is removed only while it is still this one.
    struct stat info;
    // The path alone doesn't prove ownership: another copy may have replaced the file. Device and
    // inode, noted when the socket was made, tell the two apart.
    if (stat(m_SocketPath.c_str(), &info) == 0 && info.st_dev == m_Device && info.st_ino == m_Inode)
        unlink(m_SocketPath.c_str());
}

} // namespace BPrivate
