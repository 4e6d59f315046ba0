#include "RemoteHub.h"

#include "Connection.h"
#include "Envelope.h"
#include "HandlerRegistry.h"
#include "LocalTarget.h"
#include "Message.h"
#include "MessengerTarget.h"
#include "RemoteTarget.h"
#include "ReplyWaiter.h"
#include "UnixSocket.h"
#include "WaiterTarget.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace BPrivate {

namespace {

// Bytes taken from one connection before the others get their turn.
constexpr size_t kReadChunk = size_t(64) << 10;
// Word of delivery is small; a peer that does not take it in this time has
// stopped reading and loses its connection.
constexpr bigtime_t kDeliveryWordTimeout = 1000000;
// At the open-file limit the listening socket stays readable, and accepting
// again at once would only spin: new connections wait this long in its
// backlog while the connections that end free descriptors.
constexpr auto kAcceptPause = std::chrono::milliseconds(250);
// Reaching the limit is said once; again only after this long without it.
constexpr auto kLimitNoticeGap = std::chrono::minutes(1);

// Pointers are meaningful only in the process that made them; one from
// another process must not reach code that would follow it.
void RemovePointers(BMessage* message) {
    char* name = nullptr;
    while (message->GetInfo(B_POINTER_TYPE, 0, &name, nullptr) == B_OK) {
        const std::string field(name);
        message->RemoveName(field.c_str());
    }
}

ReplyRoute RouteBack(const std::shared_ptr<Connection>& connection, const Address& replyTo,
                     bool isReply) {
    ReplyRoute route;
    route.isReply = isReply;
    route.fromAfar = true;
    if (replyTo.kind != Address::kNone) {
        route.destination =
            MessengerTarget::MessengerTo(std::make_shared<RemoteTarget>(connection, replyTo));
        route.senderWaits = replyTo.kind == Address::kWaiter;
    }
    return route;
}

} // namespace

RemoteHub& RemoteHub::Default() {
    // Never destroyed: its thread runs until the process ends.
    static RemoteHub* hub = new RemoteHub;
    return *hub;
}

RemoteHub::RemoteHub() : m_WakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    std::thread([this] { Run(); }).detach();
}

status_t RemoteHub::Connect(const std::string& path, std::shared_ptr<Connection>* connection) {
    struct stat socket;
    const bool exists = stat(path.c_str(), &socket) == 0;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        const auto found = m_Outgoing.find(path);
        if (found != m_Outgoing.end() && found->second.connection->IsOpen() && exists &&
            found->second.device == socket.st_dev && found->second.inode == socket.st_ino) {
            // Not idle: the caller is about to send over it.
            found->second.connection->Touch();
            *connection = found->second.connection;
            return B_OK;
        }
        m_Outgoing.erase(path);
    }
    int fd = -1;
    const status_t status = ConnectSocket(path, &fd);
    if (status != B_OK)
        return status;
    *connection = std::make_shared<Connection>(fd);
    Add(*connection);
    if (exists) {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Outgoing[path] = Outgoing{*connection, socket.st_dev, socket.st_ino};
    }
    return B_OK;
}

void RemoteHub::Listen(int fd) {
    StopListening();
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_ListenFd = fd;
    }
    Wake();
}

void RemoteHub::StopListening() {
    std::unique_lock<std::mutex> guard(m_Mutex);
    if (m_ListenFd < 0)
        return;
    m_StopListening = true;
    Wake();
    m_Changed.wait(guard, [this] { return m_ListenFd < 0; });
    m_StopListening = false;
}

void RemoteHub::SetIdleTimeout(bigtime_t timeout) {
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_IdleTimeout = timeout;
    }
    Wake();
}

void RemoteHub::Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_WakeFd, &one, sizeof(one));
}

void RemoteHub::Add(const std::shared_ptr<Connection>& connection) {
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Connections.push_back(connection);
    }
    Wake();
}

void RemoteHub::Remove(const std::shared_ptr<Connection>& connection) {
    connection->Close();
    std::lock_guard<std::mutex> guard(m_Mutex);
    Forget(connection);
}

void RemoteHub::Forget(const std::shared_ptr<Connection>& connection) {
    std::erase(m_Connections, connection);
    std::erase_if(m_Outgoing,
                  [&](const auto& entry) { return entry.second.connection == connection; });
}

// A connection in use is never closed, however long it has been quiet: its
// peer waits for a reply from here, or a sender here waits on it. Being seen
// in use counts as activity, so it is looked at again only a time-out later.
void RemoteHub::CloseIdle() {
    std::vector<std::shared_ptr<Connection>> idle;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        const Clock::time_point cutoff = Clock::now() - std::chrono::microseconds(m_IdleTimeout);
        for (const std::shared_ptr<Connection>& connection : m_Connections) {
            if (connection->LastActive() > cutoff)
                continue;
            if (connection->IsInUse())
                connection->Touch();
            else
                idle.push_back(connection);
        }
        // Under the lock, so that Connect no longer hands them out.
        for (const std::shared_ptr<Connection>& connection : idle)
            Forget(connection);
    }
    for (const std::shared_ptr<Connection>& connection : idle)
        connection->Close();
}

int RemoteHub::PollMilliseconds(const std::vector<std::shared_ptr<Connection>>& connections,
                                bigtime_t idleTimeout) const {
    const Clock::time_point now = Clock::now();
    std::optional<Clock::time_point> due;
    if (m_AcceptPausedUntil > now)
        due = m_AcceptPausedUntil;
    for (const std::shared_ptr<Connection>& connection : connections) {
        const Clock::time_point idleAt =
            connection->LastActive() + std::chrono::microseconds(idleTimeout);
        due = due ? std::min(*due, idleAt) : idleAt;
    }
    if (!due)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - now).count();
    return int(std::clamp<decltype(left)>(left, 0, 1 << 30));
}

void RemoteHub::Run() {
    std::vector<pollfd> polled;
    std::vector<std::shared_ptr<Connection>> connections;
    for (;;) {
        int listenFd;
        bigtime_t idleTimeout;
        {
            std::lock_guard<std::mutex> guard(m_Mutex);
            if (m_StopListening && m_ListenFd >= 0) {
                close(m_ListenFd);
                m_ListenFd = -1;
                m_Changed.notify_all();
            }
            listenFd = m_ListenFd;
            idleTimeout = m_IdleTimeout;
            connections = m_Connections;
        }
        // poll passes over a negative descriptor.
        const bool accepting = Clock::now() >= m_AcceptPausedUntil;
        polled.assign({pollfd{m_WakeFd, POLLIN, 0}, pollfd{accepting ? listenFd : -1, POLLIN, 0}});
        for (const std::shared_ptr<Connection>& connection : connections)
            polled.push_back(pollfd{connection->Fd(), POLLIN, 0});
        const int timeout = PollMilliseconds(connections, idleTimeout);
        const int ready = poll(polled.data(), polled.size(), timeout);
        if (ready < 0)
            continue;
        if (polled[0].revents != 0) {
            uint64_t count;
            [[maybe_unused]] const ssize_t drained = read(m_WakeFd, &count, sizeof(count));
        }
        if (polled[1].revents != 0)
            Accept();
        for (size_t i = 0; i < connections.size(); i++) {
            if (polled[i + 2].revents != 0 && !Read(connections[i]))
                Remove(connections[i]);
        }
        // Only when a deadline has come, not after every frame read.
        if (ready == 0 || timeout == 0)
            CloseIdle();
    }
}

// Only processes of this user are served; others are cut off at once.
void RemoteHub::Accept() {
    int listenFd;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        listenFd = m_ListenFd;
    }
    const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        if (errno == EMFILE || errno == ENFILE)
            PauseAccepting();
        return;
    }
    if (!PeerIsSameUser(fd)) {
        close(fd);
        return;
    }
    Add(std::make_shared<Connection>(fd));
}

void RemoteHub::PauseAccepting() {
    const Clock::time_point now = Clock::now();
    m_AcceptPausedUntil = now + kAcceptPause;
    if (!m_LastAtLimit || now - *m_LastAtLimit >= kLimitNoticeGap)
        fprintf(stderr,
                "%s: the open-file limit is reached; new connections wait until descriptors "
                "are free\n",
                program_invocation_short_name);
    m_LastAtLimit = now;
}

bool RemoteHub::Read(const std::shared_ptr<Connection>& connection) {
    char buffer[kReadChunk];
    const ssize_t received = recv(connection->Fd(), buffer, sizeof(buffer), MSG_DONTWAIT);
    if (received < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    if (received == 0 || connection->Reader().Feed(buffer, size_t(received)) != B_OK)
        return false;
    connection->Touch();
    Frame frame;
    while (connection->Reader().Next(&frame)) {
        if (!Dispatch(connection, frame))
            return false;
    }
    return true;
}

bool RemoteHub::Dispatch(const std::shared_ptr<Connection>& connection, const Frame& frame) {
    if (frame.kind == kMessageFrame)
        return DeliverMessage(connection, frame);
    uint64 id = 0;
    status_t status = B_OK;
    if (DecodeDeliveryFrame(frame.payload, &id, &status) != B_OK)
        return false;
    if (const std::shared_ptr<ReplyWaiter> waiter = connection->FindWaiter(id))
        waiter->Delivered(status);
    return true;
}

bool RemoteHub::DeliverMessage(const std::shared_ptr<Connection>& connection, const Frame& frame) {
    Envelope envelope;
    BMessage message;
    if (DecodeMessageFrame(frame.payload, &envelope, &message) != B_OK)
        return false;
    RemovePointers(&message);
    const ReplyRoute route = RouteBack(connection, envelope.replyTo, message.IsReply());
    const Address& destination = envelope.destination;
    status_t status = B_BAD_PORT_ID;
    if (destination.kind == Address::kWaiter) {
        if (const std::shared_ptr<ReplyWaiter> waiter = connection->FindWaiter(destination.waiter))
            status = WaiterTarget(waiter).Deliver(message, route, 0);
    } else {
        const int32 looper = destination.looper == kApplicationLooper
                                 ? HandlerRegistry::Default().ApplicationToken()
                                 : destination.looper;
        status = LocalTarget(looper, destination.handler).DeliverBeyondCapacity(message, route);
    }
    if (envelope.replyTo.kind == Address::kWaiter &&
        connection->Write(EncodeDeliveryFrame(envelope.replyTo.waiter, status),
                          Deadline(kDeliveryWordTimeout)) != B_OK)
        return false;
    return true;
}

} // namespace BPrivate
