// SimpleTextMessage: recognizes, without the mail kit's parser, a message
// that is one plain-text part and whose parsing could not differ from the
// mail kit's, so that its words can be read from its bytes directly.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Only messages of the plainest form are taken: a header of at most
// kMaxFields fields of ASCII text without encoded words, the name of each
// field of letters, digits, '-' and '_', at most one Content-Type, naming
// text/plain with at most a charset parameter of a set that the mail kit
// reads as UTF-8 with the Windows-1252 fallback, and at most one
// Content-Transfer-Encoding, 7bit, 8bit or quoted-printable; the header ends
// at an empty line. A quoted-printable body is taken only when every '=' in
// it starts an escape of two upper-case hex digits or a soft line break
// ("=" and the line end), which every decoder reads alike. Anything else is
// left to the parser: a message that is not recognized may still be simple.
class SimpleTextMessage {
public:
    struct Field {
        std::string_view name;
        // From after the colon to the end of the field, folds and all.
        std::string_view value;
    };

    // Recognizes bytes as a whole message, or, with headerOnly, as a header
    // and the empty line that ends it and nothing after. The views refer to
    // bytes.
    bool Recognize(std::string_view bytes, bool headerOnly);

    const std::vector<Field>& Fields() const { return m_Fields; }
    // Everything after the empty line, with a quoted-printable encoding
    // undone; empty for a header read alone.
    std::string_view Body() const { return m_QuotedPrintable ? m_Decoded : m_Body; }

private:
    static constexpr size_t kMaxFields = 500;

    // Reads the header into m_Fields: its length with the empty line, or 0
    // when it is not of the plainest form.
    size_t ReadHeader(std::string_view bytes);
    // The line of bytes from start to end, without its line end.
    bool AddLine(std::string_view bytes, size_t start, size_t end);
    // Checks the content fields and notes the encoding.
    bool HasPlainContentFields();
    // Decodes m_Body into m_Decoded; false when it is not plain escapes.
    bool DecodeQuotedPrintable();

    std::vector<Field> m_Fields;
    std::string_view m_Body;
    bool m_QuotedPrintable = false;
    std::string m_Decoded;
};
