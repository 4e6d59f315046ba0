// Recognizing the plainest messages from their bytes; see the header.
#include "SimpleTextMessage.h"

#include <AsciiText.h>
#include <SupportDefs.h>

namespace {

// Line ends don't count, so a Content-Type folded as "text/plain;" CR LF " charset=utf-8" keeps
// its CR ahead of the parameter, fails the match in IsPlainTextType and goes to the parser.
bool IsWhitespace(char byte) {
    return byte == ' ' || byte == '\t';
}

bool IsNameByte(char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '_';
}

// Printable ASCII and tabs, and no "=?" that could open an encoded word.
bool IsPlainText(std::string_view text) {
    for (const char byte : text) {
        // A CR inside a line fails here as well, since 0x0D is below 0x20; ReadHeader has already
        // cut off the one before the newline.
        if (byte != '\t' && (uint8(byte) < 0x20 || uint8(byte) > 0x7E))
            return false;
    }
    return text.find("=?") == std::string_view::npos;
}

std::string_view TrimWhitespace(std::string_view text) {
    while (!text.empty() && IsWhitespace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWhitespace(text.back()))
        text.remove_suffix(1);
    return text;
}

// A charset value, quoted or not, naming a set that the mail kit reads as
// it reads text without one.
bool NamesFallbackCharset(std::string_view value) {
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    for (const std::string_view label : {"us-ascii", "utf-8", "iso-8859-1", "windows-1252"}) {
        if (BPrivate::AsciiEqualsIgnoringCase(value, label))
            return true;
    }
    return false;
}

// "text/plain", alone or with "; charset=" and one of those sets.
bool IsPlainTextType(std::string_view value) {
    value = TrimWhitespace(value);
    const size_t semicolon = value.find(';');
    // Without a semicolon the count is npos, which takes the whole value.
    if (!BPrivate::AsciiEqualsIgnoringCase(TrimWhitespace(value.substr(0, semicolon)),
                                           "text/plain"))
        return false;
    if (semicolon == std::string_view::npos)
        return true;
    constexpr std::string_view kCharset = "charset=";
    const std::string_view parameter = TrimWhitespace(value.substr(semicolon + 1));
    // What follows "charset=" must be the label and nothing else: an empty one fails, and so does
    // "utf-8; format=flowed", because the second parameter stays in the compared value.
    return parameter.size() > kCharset.size() &&
           BPrivate::AsciiEqualsIgnoringCase(parameter.substr(0, kCharset.size()), kCharset) &&
           NamesFallbackCharset(parameter.substr(kCharset.size()));
}

enum class Encoding { Identity, QuotedPrintable, Other };

Encoding EncodingNamed(std::string_view value) {
    value = TrimWhitespace(value);
    if (BPrivate::AsciiEqualsIgnoringCase(value, "7bit") ||
        BPrivate::AsciiEqualsIgnoringCase(value, "8bit"))
        return Encoding::Identity;
    return BPrivate::AsciiEqualsIgnoringCase(value, "quoted-printable") ? Encoding::QuotedPrintable
                                                                        : Encoding::Other;
}

// Returns -1 for 'a' to 'f', so "=3D" is decoded here while "=3d" leaves the message to the
// parser.
int UpperHexValue(char byte) {
    return byte >= 'a' && byte <= 'f' ? -1 : BPrivate::HexDigitValue(byte);
}

} // namespace

// Clears what an earlier call left, so one object can serve many messages. After false, the fields
// and body may be partly filled and mean nothing.
bool SimpleTextMessage::Recognize(std::string_view bytes, bool headerOnly) {
    m_Body = {};
    m_QuotedPrintable = false;
    m_Decoded.clear();
    const size_t headerLength = ReadHeader(bytes);
    if (headerLength == 0)
        return false;
    m_Body = bytes.substr(headerLength);
    if (headerOnly)
        return m_Body.empty();
    return !m_QuotedPrintable || DecodeQuotedPrintable();
}

bool SimpleTextMessage::DecodeQuotedPrintable() {
    m_Decoded.reserve(m_Body.size());
    size_t i = 0;
    while (i < m_Body.size()) {
        const size_t equals = m_Body.find('=', i);
        // With no '=' left, npos - i is still larger than what remains, so substr takes the rest.
        m_Decoded.append(m_Body.substr(i, equals - i));
        if (equals == std::string_view::npos)
            return true;
        const std::string_view escape = m_Body.substr(equals + 1, 2);
        if (escape.size() == 2 && UpperHexValue(escape[0]) >= 0 && UpperHexValue(escape[1]) >= 0) {
            // "=3D" gives 3 * 16 + 13 = 61, an '='. It goes straight to the output and is not
            // scanned again, so "=3D41" becomes "=41" and not "A".
            m_Decoded.push_back(char(UpperHexValue(escape[0]) * 16 + UpperHexValue(escape[1])));
            i = equals + 3;
        } else if (escape == "\r\n") {
            i = equals + 3;
        } else if (!escape.empty() && escape[0] == '\n') {
            i = equals + 2;
        } else {
            // Reached also by an '=' that is the last byte of the body.
            return false;
        }
    }
    return true;
}

// In "A: b" CR LF CR LF the empty line's newline is at 7, so the result is 8, where the body
// starts. Bytes that run out before an empty line give 0.
size_t SimpleTextMessage::ReadHeader(std::string_view bytes) {
    m_Fields.clear();
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t newline = bytes.find('\n', start);
        if (newline == std::string_view::npos)
            return 0;
        const size_t end = newline > start && bytes[newline - 1] == '\r' ? newline - 1 : newline;
        if (end == start)
            return !m_Fields.empty() && HasPlainContentFields() ? newline + 1 : 0;
        if (!AddLine(bytes, start, end))
            return 0;
        start = newline + 1;
    }
    return 0;
}

bool SimpleTextMessage::AddLine(std::string_view bytes, size_t start, size_t end) {
    const std::string_view line = bytes.substr(start, end - start);
    if (!IsPlainText(line))
        return false;
    // ReadHeader passes no empty line, so front() is valid.
    if (IsWhitespace(line.front())) {
        // A fold: the last field runs on.
        if (m_Fields.empty() || TrimWhitespace(line).empty())
            return false;
        std::string_view& value = m_Fields.back().value;
        // The value and this line lie in the same buffer, so stretching the view to the line's end
        // takes in the fold without copying; the line end between them becomes part of the value.
        value = std::string_view(value.data(), size_t(bytes.data() + end - value.data()));
        return true;
    }
    const size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos || m_Fields.size() == kMaxFields)
        return false;
    for (size_t i = 0; i < colon; i++) {
        if (!IsNameByte(line[i]))
            return false;
    }
    m_Fields.push_back({line.substr(0, colon), line.substr(colon + 1)});
    return true;
}

// Runs once the whole header is read, so that folded values are complete. A header with neither
// content field passes.
bool SimpleTextMessage::HasPlainContentFields() {
    int types = 0;
    int encodings = 0;
    for (const Field& field : m_Fields) {
        if (BPrivate::AsciiEqualsIgnoringCase(field.name, "content-type")) {
            if (++types > 1 || !IsPlainTextType(field.value))
                return false;
        } else if (BPrivate::AsciiEqualsIgnoringCase(field.name, "content-transfer-encoding")) {
            const Encoding encoding = EncodingNamed(field.value);
            if (++encodings > 1 || encoding == Encoding::Other)
                return false;
            m_QuotedPrintable = encoding == Encoding::QuotedPrintable;
        }
    }
    return true;
}
