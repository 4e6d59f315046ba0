// The connection thread of the process. It serves the application's
// listening socket, reads every connection to and from other applications,
// and hands what arrives to loopers and waiting senders. It never waits for a
// looper, so one busy application or one bad peer holds up nothing else: a
// peer that breaks the frame format loses its connection, nothing more. At the
// open-file limit it leaves new connections waiting for a moment rather than
// spin on a listening socket that stays readable, and it closes connections
// that have been idle for long and that nobody needs.
#pragma once

#include "Deadline.h"

#include <SupportDefs.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace BPrivate {

class Connection;
struct Envelope;
struct Frame;

class RemoteHub {
public:
    // The one hub of the process; its thread starts with it and runs until
    // the process ends.
    static RemoteHub& Default();

    // The connection to the application listening at path. One made earlier
    // serves again while the same socket is there: a socket removed or made
    // anew means that its application has gone or been replaced. Fails as
    // ConnectSocket does.
    status_t Connect(const std::string& path, std::shared_ptr<Connection>* connection);

    // Serves the listening socket fd, which it takes over.
    void Listen(int fd);
    // Stops serving the listening socket and returns once it is closed.
    void StopListening();

    // A connection that has carried nothing for this long, and that nobody
    // waits on, is closed: 10 minutes.
    static constexpr bigtime_t kIdleTimeout = 600000000;
    // For tests: another idle time-out, in microseconds.
    void SetIdleTimeout(bigtime_t timeout);

private:
    RemoteHub();

    using Clock = Deadline::Clock;

    void Run();
    void Wake();
    // How long poll may wait before a paused accept or an idle connection is
    // due; -1 for as long as it takes.
    int PollMilliseconds(const std::vector<std::shared_ptr<Connection>>& connections,
                         bigtime_t idleTimeout) const;
    struct Outgoing {
        std::shared_ptr<Connection> connection;
        dev_t device;
        ino_t inode;
    };

    void Add(const std::shared_ptr<Connection>& connection);
    void Remove(const std::shared_ptr<Connection>& connection);
    // Drops the hub's hold on connection; m_Mutex is held.
    void Forget(const std::shared_ptr<Connection>& connection);
    void CloseIdle();
    void Accept();
    void PauseAccepting();
    // False when the connection is to be closed: it ended or broke the format.
    bool Read(const std::shared_ptr<Connection>& connection);
    bool Dispatch(const std::shared_ptr<Connection>& connection, const Frame& frame);
    bool DeliverMessage(const std::shared_ptr<Connection>& connection, const Frame& frame);

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    int m_WakeFd;
    int m_ListenFd = -1;
    bool m_StopListening = false;
    bigtime_t m_IdleTimeout = kIdleTimeout;
    // The connection thread's alone.
    Clock::time_point m_AcceptPausedUntil;
    std::optional<Clock::time_point> m_LastAtLimit;
    std::vector<std::shared_ptr<Connection>> m_Connections;
    std::map<std::string, Outgoing> m_Outgoing; // by socket path
};

} // namespace BPrivate
