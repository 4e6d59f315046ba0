/*
 * Makes connected and listening sockets through one path: WithNewSocket creates the socket, runs
 * the caller's step on it while it still blocks, and only then makes it non-blocking. A failure at
 * any point closes the socket and leaves the caller's fd untouched. The path is turned into an
 * address first, so one that is too long costs no socket.
 */
#include "UnixSocket.h"

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace BPrivate {

namespace {

// How long a connection may wait for room in a listener's backlog.
constexpr time_t kConnectTimeoutSeconds = 5;

status_t MakeAddress(const std::string& path, sockaddr_un* address) {
    memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof(address->sun_path))
        return B_NAME_TOO_LONG;
    // The extra byte is the ending null, for which the check above left room.
    memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return B_OK;
}

status_t MakeNonBlocking(int fd) {
    // The present flags are read first because F_SETFL replaces them all.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
        return StatusFromErrno();
    return B_OK;
}

// Runs step on a new socket; the socket is handed out on success and closed
// otherwise.
template <typename Step> status_t WithNewSocket(int* fd, Step step) {
    const int socketFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0)
        return StatusFromErrno();
    // The step needs a blocking socket: a non-blocking connect would fail at once when the
    // listener's backlog is full.
    status_t status = step(socketFd);
    if (status == B_OK)
        status = MakeNonBlocking(socketFd);
    if (status != B_OK) {
        close(socketFd);
        return status;
    }
    *fd = socketFd;
    return B_OK;
}

} // namespace

status_t ConnectSocket(const std::string& path, int* fd) {
    sockaddr_un address;
    const status_t status = MakeAddress(path, &address);
    if (status != B_OK)
        return status;
    return WithNewSocket(fd, [&](int socketFd) -> status_t {
        // On Linux the send timeout also limits how long connect waits for room in the backlog.
        const timeval timeout{kConnectTimeoutSeconds, 0};
        setsockopt(socketFd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
        if (connect(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
            return StatusFromErrno();
        // A zero time means no limit, so the connect timeout does not stay on the socket.
        const timeval none{0, 0};
        setsockopt(socketFd, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof(none));
        // The check comes before the socket is handed out, so a refused peer is never written to.
        return PeerIsSameUser(socketFd) ? B_OK : B_PERMISSION_DENIED;
    });
}

status_t ListenSocket(const std::string& path, int* fd) {
    sockaddr_un address;
    const status_t status = MakeAddress(path, &address);
    if (status != B_OK)
        return status;
    return WithNewSocket(fd, [&](int socketFd) -> status_t {
        // When bind fails, whatever is at path is not ours and is left alone.
        if (bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
            return StatusFromErrno();
        // Nobody can connect before listen, so the mode is already 0600 when the first connection
        // is possible.
        if (chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || listen(socketFd, SOMAXCONN) != 0) {
            // Taken before unlink, which may change errno.
            const status_t failure = StatusFromErrno();
            // Closing the socket does not remove the file that bind made, and a file left there
            // would make the next bind fail.
            unlink(path.c_str());
            return failure;
        }
        return B_OK;
    });
}

bool PeerIsSameUser(int fd) {
    ucred credentials;
    socklen_t size = sizeof(credentials);
    // Credentials that cannot be read count as another user's.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof(credentials))
        return false;
    return MayConnect(credentials.uid, geteuid());
}

bool MayConnect(uid_t peer, uid_t self) {
    return peer == self;
}

} // namespace BPrivate
