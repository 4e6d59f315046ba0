// MessageSender: the last step of an outbound chain, which sends one
// message's bytes as they left the filters.
#pragma once

#include <SupportDefs.h>

#include <string>

namespace MailDaemon {

class MessageSender {
public:
    virtual ~MessageSender() = default;
    // B_OK once the message is sent; otherwise reason says why.
    virtual status_t Send(const std::string& message, std::string* reason) = 0;
    // A sender that can keep what it took safe from a crash more cheaply for
    // many messages at once takes up to FlushBatch messages before the run
    // calls Flush; until Flush succeeds the run marks none of them sent. A
    // sender that hands each message on for good takes one at a time.
    virtual size_t FlushBatch() const { return 1; }
    virtual status_t Flush(std::string* /*reason*/) { return B_OK; }
};

} // namespace MailDaemon
