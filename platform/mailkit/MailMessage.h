// Message: a whole mail message, parsed with all its parts.
//
// A message is a container with one sub-part, its body: a TextComponent for a
// single-part text message, a MIMEMultipartContainer for a multipart message,
// a plain Component for any other body. The message's own header fields are
// the whole header; the body's are the Content- fields of that header. The
// message's type is message/rfc822 and its decoded data is empty, so a walk
// over the parts reads the header with the message and the body text once,
// with the body. An attached message is a Container (the message/rfc822 part)
// holding a Message.
#pragma once

#include "MailContainer.h"

namespace Gullwing::Mail {

// The deepest part level that a message may have. The message is level 0 and
// each part one level below the part that holds it: a multipart adds one
// level, an attached message two (its part and its message). No real mail
// comes near it; it keeps every walk over the parts shallow.
constexpr int32 kMaxNestingLevel = 100;

class Message : public Container {
public:
    // With a file, parses it (see InitCheck); own makes the message delete
    // the file when it goes.
    explicit Message(BPositionIO* file = nullptr, bool own = false);
    // An attached message of a parsed message; made by the containers.
    explicit Message(const PartSource& source);
    ~Message() override;

    // Parses the whole message from the start of the stream, whatever its
    // position, up to length bytes (0xFFFFFFFF: to the end). A negative
    // status when it holds no message header, or when its parts nest deeper
    // than kMaxNestingLevel (B_BAD_DATA); the message is then empty.
    status_t SetToRFC822(BPositionIO* data, uint32 length, bool parseNow = false) override;
    // The status of the last parse; B_NO_INIT before any.
    status_t InitCheck() const { return m_Status; }

    // Always message/rfc822; the body's type is that of sub-part 0.
    status_t MIMEType(BMimeType* type) override;

private:
    BPositionIO* m_OwnedFile = nullptr;
    status_t m_Status = B_NO_INIT;
};

} // namespace Gullwing::Mail
