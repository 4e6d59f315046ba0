/*
 * Parses a whole message from a stream and keeps the outcome in m_Status. SetToRFC822 empties the
 * message, reads the bytes, parses them and sets the root as its part, which also rebuilds the
 * sub-parts; a failed step skips those after it.
 */
#include "MailMessage.h"

#include "ParsedMessage.h"
#include "StreamBytes.h"

namespace Gullwing::Mail {

// A file that is not owned is stored as null, which the destructor's delete ignores.
Message::Message(BPositionIO* file, bool own) : m_OwnedFile(own ? file : nullptr) {
    if (file != nullptr)
        SetToRFC822(file, 0xFFFFFFFF, true);
}

Message::Message(const PartSource& source) : Container(source), m_Status(B_OK) {}

Message::~Message() {
    delete m_OwnedFile;
}

status_t Message::SetToRFC822(BPositionIO* data, uint32 length, bool) {
    SetPart({});
    MessageBytes bytes;
    m_Status = ReadBytes(data, 0, length, &bytes);
    std::shared_ptr<const ParsedMessage> parsed;
    if (m_Status == B_OK)
        m_Status = ParsedMessage::Parse(&bytes, &parsed);
    if (m_Status == B_OK)
        SetPart({parsed, parsed->Root()});
    return m_Status;
}

status_t Message::MIMEType(BMimeType* type) {
    if (type == nullptr)
        return B_BAD_VALUE;
    return type->SetTo("message/rfc822");
}

} // namespace Gullwing::Mail
