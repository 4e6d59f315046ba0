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
};

} // namespace MailDaemon
