// The connection thread of the process. It serves the application's
// listening socket, reads every connection to and from other applications,
// and hands what arrives to loopers and waiting senders. It never waits for a
// looper, so one busy application or one bad peer holds up nothing else: a
// peer that breaks the frame format loses its connection, nothing more.
#pragma once

#include <SupportDefs.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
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

private:
    RemoteHub();

    void Run();
    void Wake();
    struct Outgoing {
        std::shared_ptr<Connection> connection;
        dev_t device;
        ino_t inode;
    };

    void Add(const std::shared_ptr<Connection>& connection);
    void Remove(const std::shared_ptr<Connection>& connection);
    void Accept();
    // False when the connection is to be closed: it ended or broke the format.
    bool Read(const std::shared_ptr<Connection>& connection);
    bool Dispatch(const std::shared_ptr<Connection>& connection, const Frame& frame);
    bool DeliverMessage(const std::shared_ptr<Connection>& connection, const Frame& frame);

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    int m_WakeFd;
    int m_ListenFd = -1;
    bool m_StopListening = false;
    std::vector<std::shared_ptr<Connection>> m_Connections;
    std::map<std::string, Outgoing> m_Outgoing; // by socket path
};

} // namespace BPrivate
