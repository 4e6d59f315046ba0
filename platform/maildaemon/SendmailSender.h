// SendmailSender: sends a message through the system's "sendmail -t -i"
// interface: PROGRAM -t -i started without a shell, the message on a pipe
// to its standard input, its own output streams those of the daemon. A
// program that cannot start, exits non-zero, dies or outlives the time-out
// (it is then stopped: SIGTERM, and SIGKILL two seconds later) fails the
// message.
#pragma once

#include "MessageSender.h"

#include <sys/types.h>

namespace MailDaemon {

class SendmailSender : public MessageSender {
public:
    // program empty: /usr/sbin/sendmail. A program without a slash is
    // looked for in $PATH.
    SendmailSender(const std::string& program, int32 timeoutSeconds);

    status_t Send(const std::string& message, std::string* reason) override;

private:
    enum class FeedResult { Fed, Refused, TimedOut };

    status_t Start(int* input, pid_t* child, std::string* reason) const;
    // Writes all of message into input before the deadline (milliseconds
    // of the steady clock).
    FeedResult Feed(int input, const std::string& message, int64 deadline) const;
    status_t Wait(pid_t child, int64 deadline, std::string* reason) const;
    status_t Stop(pid_t child, std::string* reason) const;

    std::string m_Program;
    int32 m_TimeoutSeconds;
};

} // namespace MailDaemon
