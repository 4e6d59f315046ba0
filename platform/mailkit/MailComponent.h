// Component: one part of a mail message, with its header fields, its MIME
// type and its decoded body. The base of every part class of the mail kit.
#pragma once

#include <DataIO.h>
#include <MimeType.h>

#include <memory>

typedef struct _GMimeObject GMimeObject;

namespace Gullwing::Mail {

class ParsedMessage;
struct PartSource;
class HeaderFields;

class Component {
public:
    Component();
    // A part of a parsed message; made by the containers.
    explicit Component(const PartSource& source);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Reads a message header from the stream's current position, up to
    // length bytes (0xFFFFFFFF: to the end), and leaves the stream after it.
    // The body is not read. A negative status when no header can be read;
    // the component is then empty. All parsing happens at once, whatever
    // parseNow says.
    virtual status_t SetToRFC822(BPositionIO* data, uint32 length, bool parseNow = false);

    // Name of the index-th header field, NULL past the last.
    const char* HeaderAt(int32 index) const;
    // The index-th value of the fields called name (without regard to case),
    // NULL past the last. Values are unfolded, with encoded words decoded,
    // in UTF-8.
    const char* HeaderField(const char* name, int32 index = 0) const;

    // The declared type; left unset (with B_OK) when the part declares none
    // or an invalid one. B_BAD_VALUE for NULL.
    virtual status_t MIMEType(BMimeType* type);
    // Writes the body with its transfer encoding undone. B_NO_INIT when the
    // component holds no body (a header read on its own), B_BAD_VALUE for NULL.
    virtual status_t GetDecodedData(BPositionIO* data);

protected:
    // Points the component at source, reading its header fields anew.
    virtual void SetPart(const PartSource& source);
    GMimeObject* Part() const { return m_Part; }
    const std::shared_ptr<const ParsedMessage>& Parsed() const { return m_Parsed; }

private:
    // The fields are read on first use: many readers of a message never ask
    // for the header of every part.
    const HeaderFields& Fields() const;

    std::shared_ptr<const ParsedMessage> m_Parsed;
    GMimeObject* m_Part = nullptr;
    mutable std::unique_ptr<HeaderFields> m_Fields; // NULL until first used
};

} // namespace Gullwing::Mail
