#include "CharsetConversion.h"

#include "GMimeLibrary.h"

#include <Utf8Text.h>

#include <gmime/gmime.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <strings.h>
#include <utility>

namespace Gullwing::Mail {

namespace {

// Windows-1252 code points of the bytes 0x80 to 0x9F; the five bytes it leaves
// undefined keep their ISO-8859-1 meaning, so every byte has a reading.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendCodePoint(char32_t code, std::string* out) {
    if (code < 0x80) {
        out->push_back(char(code));
    } else if (code < 0x800) {
        out->push_back(char(0xC0 | (code >> 6)));
        out->push_back(char(0x80 | (code & 0x3F)));
    } else {
        out->push_back(char(0xE0 | (code >> 12)));
        out->push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(char(0x80 | (code & 0x3F)));
    }
}

void AppendWindows1252(unsigned char byte, std::string* out) {
    if (byte >= 0x80 && byte < 0xA0)
        AppendCodePoint(kWindows1252High[byte - 0x80], out);
    else
        AppendCodePoint(byte, out);
}

bool EightBytesAreAscii(const unsigned char* text) {
    uint64_t eight;
    memcpy(&eight, text, sizeof eight);
    return (eight & 0x8080808080808080ull) == 0;
}

// The length of the longest start of bytes that is UTF-8 already.
size_t Utf8PrefixLength(std::string_view bytes) {
    auto text = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t i = 0;
    while (i < bytes.size()) {
        // Runs of ASCII, the bulk of most mail, are checked eight bytes at a time.
        while (i + 8 <= bytes.size() && EightBytesAreAscii(text + i))
            i += 8;
        if (i == bytes.size())
            break;
        const size_t length = BPrivate::Utf8CharacterLength(bytes, i);
        if (length == 0)
            break;
        i += length;
    }
    return i;
}

std::string FallbackToUtf8(std::string bytes) {
    const std::string_view text(bytes);
    size_t i = Utf8PrefixLength(text);
    if (i == text.size())
        return bytes;
    std::string out;
    out.reserve(text.size());
    out.append(text.substr(0, i));
    while (i < text.size()) {
        AppendWindows1252(static_cast<unsigned char>(text[i]), &out);
        i++;
        const size_t valid = Utf8PrefixLength(text.substr(i));
        out.append(text.substr(i, valid));
        i += valid;
    }
    return out;
}

bool TakesFallbackReading(const char* charset) {
    static const char* const kLabels[] = {
        "us-ascii",     "ascii",     "ansi_x3.4-1968", "utf-8",  "utf8",
        "iso-8859-1",   "iso8859-1", "iso_8859-1",     "latin1", "l1",
        "windows-1252", "cp1252",    "x-cp1252",
    };
    for (const char* label : kLabels) {
        if (strcasecmp(charset, label) == 0)
            return true;
    }
    return false;
}

// A character set name from a message goes to iconv only when it looks like
// one: short, and without the '/' that iconv reads as conversion options.
bool IsPlausibleCharsetName(const char* charset) {
    size_t length = strlen(charset);
    if (length == 0 || length > 64)
        return false;
    for (size_t i = 0; i < length; i++) {
        char c = charset[i];
        bool isLetterOrDigit =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!isLetterOrDigit && strchr("-_.:+()", c) == nullptr)
            return false;
    }
    return true;
}

// Converts with iconv; a byte that the set cannot read (or an unfinished
// sequence at the end) takes its fallback reading and conversion goes on.
std::string ConvertWithIconv(iconv_t converter, std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPointer = buffer;
        size_t outLeft = sizeof(buffer);
        size_t result = iconv(converter, &in, &inLeft, &outPointer, &outLeft);
        bool progressed = outPointer != buffer;
        out.append(buffer, size_t(outPointer - buffer));
        if (result != size_t(-1) || (errno == E2BIG && progressed))
            continue;
        AppendWindows1252(static_cast<unsigned char>(*in), &out);
        in++;
        inLeft--;
    }
    return out;
}

} // namespace

std::string ConvertToUtf8(std::string bytes, const char* charset) {
    if (charset == nullptr || TakesFallbackReading(charset) || !IsPlausibleCharsetName(charset))
        return FallbackToUtf8(std::move(bytes));
    InitializeGMime();
    iconv_t converter = g_mime_iconv_open("UTF-8", charset);
    if (converter == iconv_t(-1))
        return FallbackToUtf8(std::move(bytes));
    std::string out = ConvertWithIconv(converter, bytes);
    g_mime_iconv_close(converter);
    return out;
}

} // namespace Gullwing::Mail
