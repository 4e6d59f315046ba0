/*
 * Holds one part of a parsed message and answers for its header, type and body. The part changes
 * in SetPart, which also drops the cached fields, so header pointers handed out earlier end with
 * it. The fields are built from the current part at the first header request and kept until the
 * next SetPart. SetToRFC822 fills the component from a stream, while the constructor takes a part
 * already parsed.
 */
#include "MailComponent.h"

#include "HeaderFields.h"
#include "ParsedMessage.h"
#include "PartContent.h"
#include "StreamBytes.h"

namespace Gullwing::Mail {

Component::Component() = default;

Component::Component(const PartSource& source) {
    // Named with its class because a virtual call here could not reach an override; Container's
    // constructor reads its sub-parts itself.
    Component::SetPart(source);
}

Component::~Component() = default;

void Component::SetPart(const PartSource& source) {
    m_Fields.reset();
    m_Parsed = source.message;
    m_Part = source.object;
}

const HeaderFields& Component::Fields() const {
    if (m_Fields == nullptr)
        m_Fields = std::make_unique<HeaderFields>(m_Part);
    return *m_Fields;
}

status_t Component::SetToRFC822(BPositionIO* data, uint32 length, bool) {
    // Emptied first, so that each early return leaves an empty component. The call is virtual: in
    // a Container the sub-parts go too.
    SetPart({});
    if (data == nullptr)
        return B_BAD_VALUE;
    off_t start = data->Position();
    MessageBytes header;
    status_t status = ReadHeaderBytes(data, start, length, &header);
    // Taken before Parse is handed the bytes, so it does not depend on what Parse leaves in
    // header. A 40-byte header read from position 100 gives 140.
    const off_t end = start + off_t(header.Size());
    std::shared_ptr<const ParsedMessage> parsed;
    if (status == B_OK)
        status = ParsedMessage::Parse(&header, &parsed);
    if (status != B_OK)
        return status;
    SetPart({parsed, parsed->Root()});
    data->Seek(end, SEEK_SET);
    return B_OK;
}

const char* Component::HeaderAt(int32 index) const {
    return Fields().NameAt(index);
}

const char* Component::HeaderField(const char* name, int32 index) const {
    return Fields().Value(name, index);
}

status_t Component::MIMEType(BMimeType* type) {
    if (type == nullptr)
        return B_BAD_VALUE;
    std::string declared = DeclaredType(m_Part);
    if (declared.empty() || type->SetTo(declared.c_str()) != B_OK)
        type->Unset();
    return B_OK;
}

status_t Component::GetDecodedData(BPositionIO* data) {
    if (data == nullptr)
        return B_BAD_VALUE;
    std::string bytes;
    status_t status = DecodedContent(m_Part, &bytes);
    return status == B_OK ? WriteBytes(data, bytes) : status;
}

} // namespace Gullwing::Mail
