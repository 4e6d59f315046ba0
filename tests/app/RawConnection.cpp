/*
 * Connects to an application's Unix socket and exchanges raw bytes or whole frames with it. If the
 * constructor fails, the descriptor stays -1, so callers check Connected() before anything else.
 * Receive passes what it reads to m_Reader, which holds bytes between calls; IsClosedByPeer
 * bypasses the reader and drops what it reads, so frames still wanted must be received first. Both
 * work against one deadline, however often data arrives.
 */
#include "RawConnection.h"

#include <Envelope.h>
#include <LooperPort.h>
#include <Message.h>
#include <RuntimeDirectory.h>

#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Waits for fd to become readable before the limit; false when it passes.
bool WaitReadable(int fd, Clock::time_point limit) {
    // Rounds up, so 0.4 ms left waits 1 ms instead of counting as over. A limit already past
    // returns before poll, which would take a negative timeout as no limit.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(limit - Clock::now());
    pollfd readable{fd, POLLIN, 0};
    return left.count() > 0 && poll(&readable, 1, int(left.count())) > 0;
}

Clock::time_point After(double seconds) {
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

} // namespace

RawConnection::RawConnection(const char* signature) {
    std::string socketPath;
    std::string lockPath;
    sockaddr_un address{};
    // A path that just fills sun_path is refused too, as its final NUL would not fit.
    if (BPrivate::ApplicationSocketPath(signature, &socketPath, &lockPath) != B_OK ||
        socketPath.size() >= sizeof(address.sun_path))
        return;
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    m_Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_Fd >= 0 &&
        connect(m_Fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(m_Fd);
        m_Fd = -1;
    }
}

RawConnection::~RawConnection() {
    if (m_Fd >= 0)
        close(m_Fd);
}

pid_t RawConnection::PeerPid() const {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (getsockopt(m_Fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return -1;
    return credentials.pid;
}

bool RawConnection::SendAwaitingReply(const BMessage& message) {
    const BPrivate::Envelope envelope{
        BPrivate::Address::Handler(BPrivate::kApplicationLooper, BPrivate::kPreferredHandler),
        BPrivate::Address::Waiter(1)};
    std::string frame;
    return BPrivate::EncodeMessageFrame(envelope, message, &frame) == B_OK && Send(frame);
}

bool RawConnection::Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // Without MSG_NOSIGNAL, sending to a peer that has left would raise SIGPIPE and end the
        // test program.
        const ssize_t count = send(m_Fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0)
            return false;
        sent += size_t(count);
    }
    return true;
}

bool RawConnection::Receive(BPrivate::Frame* frame, double timeoutSeconds) {
    const Clock::time_point limit = After(timeoutSeconds);
    char buffer[65536];
    // Asks the reader first, since an earlier recv may have brought more than one frame.
    while (!m_Reader.Next(frame)) {
        if (!WaitReadable(m_Fd, limit))
            return false;
        const ssize_t count = recv(m_Fd, buffer, sizeof(buffer), 0);
        if (count <= 0 || m_Reader.Feed(buffer, size_t(count)) != B_OK)
            return false;
    }
    return true;
}

bool RawConnection::IsClosedByPeer(double timeoutSeconds) {
    const Clock::time_point limit = After(timeoutSeconds);
    char buffer[4096];
    while (WaitReadable(m_Fd, limit)) {
        // Zero is an orderly close; an error such as a reset counts as closed too.
        if (recv(m_Fd, buffer, sizeof(buffer), 0) <= 0)
            return true;
    }
    return false;
}
