// One end of a connection between two applications of this user: a
// Unix-domain stream socket that carries frames both ways. Any thread writes
// whole frames; the connection thread of the process (RemoteHub) does all the
// reading. The senders in this process that wait for a reply over it are
// listed by id, so that replies find them and learn when the connection ends.
// It also knows when it last carried bytes and whether anyone still needs
// it, so that the hub can close it once it is idle.
#pragma once

#include "Deadline.h"
#include "FrameReader.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace BPrivate {

class ReplyWaiter;

class Connection {
public:
    // Takes over fd, a connected socket in non-blocking mode.
    explicit Connection(int fd);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int Fd() const { return m_Fd; }
    bool IsOpen() const { return m_Open; }

    // Writes one whole frame. B_TIMED_OUT (B_WOULD_BLOCK with no time to
    // wait) when the peer does not take it in time; a frame cut off that way
    // would break the stream, so the connection closes if part of it went out.
    // B_BAD_PORT_ID once the connection is closed.
    status_t Write(const std::string& frame, const Deadline& deadline);

    // Registers a waiting sender and gives it an id on this connection. The
    // connection does not keep it alive.
    uint64 AddWaiter(const std::shared_ptr<ReplyWaiter>& waiter);
    std::shared_ptr<ReplyWaiter> FindWaiter(uint64 id);

    // Ends the connection; the senders waiting over it learn that it is lost.
    void Close();

    // Targets that send over the connection, replies that will go out on it
    // among them, count themselves as its users while they live.
    void AddUser() { m_Users++; }
    void RemoveUser() { m_Users--; }
    // Whether a user or a waiting sender still needs the connection.
    bool IsInUse();

    // Marks the connection as active now; bytes that come or go do so too.
    void Touch();
    Deadline::Clock::time_point LastActive() const;

    // The connection thread's alone.
    FrameReader& Reader() { return m_Reader; }

private:
    status_t WriteAll(const std::string& frame, const Deadline& deadline);

    const int m_Fd;
    std::atomic<bool> m_Open{true};
    std::atomic<int> m_Users{0};
    std::atomic<Deadline::Clock::rep> m_LastActive;
    std::mutex m_WriteMutex; // one frame at a time:
    std::condition_variable m_WriterDone;
    bool m_Writing = false;
    std::mutex m_WaitersMutex;
    uint64 m_NextWaiter = 1;
    std::unordered_map<uint64, std::weak_ptr<ReplyWaiter>> m_Waiters;
    FrameReader m_Reader;
};

} // namespace BPrivate
