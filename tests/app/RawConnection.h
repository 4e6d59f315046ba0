// A connection to a running application's socket that the test drives byte by
// byte, as a careless or hostile client would: it may send bytes that are no
// frame, send a frame and leave, never read, or just sit idle.
#pragma once

#include <FrameReader.h>

#include <string>
#include <sys/types.h>

class BMessage;

class RawConnection {
public:
    // Connects to the socket of the application with that signature.
    explicit RawConnection(const char* signature);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return m_Fd >= 0; }
    // The process at the other end, from the kernel's record; -1 if unknown.
    pid_t PeerPid() const;

    // Sends all of bytes, whatever they are.
    bool Send(const std::string& bytes);
    // Sends message to the application, asking for word of delivery and a
    // reply to the waiting sender 1.
    bool SendAwaitingReply(const BMessage& message);
    // Waits up to timeoutSeconds for one whole frame.
    bool Receive(BPrivate::Frame* frame, double timeoutSeconds);
    // Waits up to timeoutSeconds for the other side to close the connection.
    bool IsClosedByPeer(double timeoutSeconds);

private:
    int m_Fd = -1;
    BPrivate::FrameReader m_Reader;
};
