/*
 * Sends frames over a non-blocking socket and keeps the list of senders awaiting replies. Writers
 * take turns through m_Writing, and one deadline covers both the wait for a turn and the sending.
 * Close marks the connection as ended, shuts the socket down and tells the waiters. The descriptor
 * itself is closed only in the destructor, so its number cannot be reused while the object lives.
 */
#include "Connection.h"

#include "ReplyWaiter.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace BPrivate {

Connection::Connection(int fd) : m_Fd(fd) {
    Touch();
}

Connection::~Connection() {
    close(m_Fd);
}

status_t Connection::Write(const std::string& frame, const Deadline& deadline) {
    {
        std::unique_lock<std::mutex> guard(m_WriteMutex);
        if (!deadline.Wait(m_WriterDone, guard, [this] { return !m_Writing; }))
            return deadline.IsImmediate() ? B_WOULD_BLOCK : B_TIMED_OUT;
        if (!m_Open)
            return B_BAD_PORT_ID;
        m_Writing = true;
    }
    // Sent without the mutex held: m_Writing keeps other writers out, and they can still give up
    // at their own deadlines.
    const status_t status = WriteAll(frame, deadline);
    {
        std::lock_guard<std::mutex> guard(m_WriteMutex);
        m_Writing = false;
    }
    m_WriterDone.notify_one();
    return status;
}

status_t Connection::WriteAll(const std::string& frame, const Deadline& deadline) {
    size_t written = 0;
    while (written < frame.size()) {
        // MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE. A send may take
        // only part: if 60 of 100 bytes go out, the next round starts at offset 60 with 40 left.
        const ssize_t sent =
            send(m_Fd, frame.data() + written, frame.size() - written, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            Touch();
            written += size_t(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd writable{m_Fd, POLLOUT, 0};
            const int timeout = deadline.PollMilliseconds();
            if (timeout != 0 && poll(&writable, 1, timeout) > 0)
                continue;
            if (written > 0)
                Close();
            return deadline.IsImmediate() ? B_WOULD_BLOCK : B_TIMED_OUT;
        }
        Close();
        return B_BAD_PORT_ID;
    }
    return B_OK;
}

uint64 Connection::AddWaiter(const std::shared_ptr<ReplyWaiter>& waiter) {
    std::lock_guard<std::mutex> guard(m_WaitersMutex);
    // Entries of senders that are gone are dropped here, or the map would grow with each new
    // waiter until Close.
    std::erase_if(m_Waiters, [](const auto& entry) { return entry.second.expired(); });
    // Ids count upwards and are not handed out again, so a late reply cannot reach a newer sender.
    const uint64 id = m_NextWaiter++;
    m_Waiters[id] = waiter;
    return id;
}

std::shared_ptr<ReplyWaiter> Connection::FindWaiter(uint64 id) {
    std::lock_guard<std::mutex> guard(m_WaitersMutex);
    const auto found = m_Waiters.find(id);
    return found != m_Waiters.end() ? found->second.lock() : nullptr;
}

bool Connection::IsInUse() {
    if (m_Users > 0)
        return true;
    std::lock_guard<std::mutex> guard(m_WaitersMutex);
    return std::any_of(m_Waiters.begin(), m_Waiters.end(),
                       [](const auto& entry) { return !entry.second.expired(); });
}

void Connection::Touch() {
    m_LastActive = Deadline::Clock::now().time_since_epoch().count();
}

Deadline::Clock::time_point Connection::LastActive() const {
    return Deadline::Clock::time_point(Deadline::Clock::duration(m_LastActive.load()));
}

void Connection::Close() {
    // The exchange lets just the first of several calls shut the socket down.
    if (m_Open.exchange(false))
        shutdown(m_Fd, SHUT_RDWR);
    std::vector<std::shared_ptr<ReplyWaiter>> waiters;
    {
        std::lock_guard<std::mutex> guard(m_WaitersMutex);
        for (const auto& entry : m_Waiters) {
            if (std::shared_ptr<ReplyWaiter> waiter = entry.second.lock())
                waiters.push_back(std::move(waiter));
        }
        m_Waiters.clear();
    }
    // Told after the mutex is released, so that Lost does not run under it; the shared pointers
    // keep the waiters alive until then.
    for (const std::shared_ptr<ReplyWaiter>& waiter : waiters)
        waiter->Lost();
}

} // namespace BPrivate
