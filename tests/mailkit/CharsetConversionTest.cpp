/*
 * Checks ConvertToUtf8 by comparing its whole result byte for byte. A table pairs bytes and a
 * charset label, which may be null, with the UTF-8 expected, and one loop runs every row. The rows
 * show one rule: text is not refused or shortened, and bytes that do not fit the label come out as
 * if read in Windows-1252. A second test sends a much longer text through the conversion from
 * KOI8-R.
 */
#include <CharsetConversion.h>

#include <gtest/gtest.h>

#include <string>

using Gullwing::Mail::ConvertToUtf8;

namespace {

// The bytes and the result are std::string because some rows contain NUL, which would end a C
// string: "a\0b" has to stay three bytes long. A null charset means that none was declared.
struct ConversionCase {
    const char* name;
    std::string bytes;
    const char* charset;
    std::string utf8;
};

TEST(CharsetConversionTest, ConvertsOrFallsBackWithoutLosingText) {
    // For example, "end \xe2\x82" stops inside a three-byte sequence. Its two last bytes are then
    // read as Windows-1252, where E2 is U+00E2 and 82 is U+201A, which gives C3 A2 E2 80 9A.
    const ConversionCase cases[] = {
        {"ascii passes", "plain text", "us-ascii", "plain text"},
        {"no charset, UTF-8 bytes", "gr\xc3\xbc\xc3\x9f", nullptr, "gr\xc3\xbc\xc3\x9f"},
        {"no charset, Latin-1 bytes", "caf\xe9", nullptr, "caf\xc3\xa9"},
        {"ASCII label, 8-bit bytes", "caf\xe9", "US-ASCII", "caf\xc3\xa9"},
        {"ISO-8859-1 read as Windows-1252", "\x93quoted\x94", "iso-8859-1",
         "\xe2\x80\x9cquoted\xe2\x80\x9d"},
        {"Windows-1252 undefined byte", "a\x81z", "windows-1252", "a\xc2\x81z"},
        {"UTF-8 label, stray byte", "ok \xff ok", "utf-8", "ok \xc3\xbf ok"},
        {"UTF-8 label, truncated sequence", "end \xe2\x82", "UTF-8", "end \xc3\xa2\xe2\x80\x9a"},
        {"overlong form is no UTF-8", "\xc0\xaf", nullptr, "\xc3\x80\xc2\xaf"},
        {"surrogate is no UTF-8", "\xed\xa0\x80", nullptr, "\xc3\xad\xc2\xa0\xe2\x82\xac"},
        {"four-byte sequence", "\xf0\x9f\x98\x80", nullptr, "\xf0\x9f\x98\x80"},
        {"KOI8-R", "\xf0\xd2\xc9\xd7\xc5\xd4", "koi8-r",
         "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82"},
        {"charset name in any case", "\xf0\xd2\xc9", "KOI8-R", "\xd0\x9f\xd1\x80\xd0\xb8"},
        {"UTF-16LE with NUL bytes", std::string("h\0i\0", 4), "utf-16le", "hi"},
        {"Shift_JIS, invalid byte kept", "\x82\xa0\xff", "shift_jis", "\xe3\x81\x82\xc3\xbf"},
        {"unknown charset", "caf\xe9", "x-no-such-charset", "caf\xc3\xa9"},
        {"empty charset", "caf\xe9", "", "caf\xc3\xa9"},
        {"charset with iconv options", "caf\xe9", "utf-8//TRANSLIT", "caf\xc3\xa9"},
        {"charset path", "caf\xe9", "../../etc/passwd", "caf\xc3\xa9"},
        {"NUL bytes pass", std::string("a\0b", 3), nullptr, std::string("a\0b", 3)},
        // ASCII is passed over eight bytes at a time: 8-bit bytes on either
        // side of those steps.
        {"8-bit byte after eight ASCII", "abcdefgh\xe9", nullptr, "abcdefgh\xc3\xa9"},
        {"8-bit byte after nine ASCII", "abcdefghi\xe9z", nullptr, "abcdefghi\xc3\xa9z"},
        {"UTF-8 across a step",
         "abcdefg\xc3\xa9"
         "0123456789",
         nullptr,
         "abcdefg\xc3\xa9"
         "0123456789"},
        {"stray bytes apart",
         "\xe9"
         "0123456789abcdef\x93"
         "0123456",
         "windows-1252",
         "\xc3\xa9"
         "0123456789abcdef\xe2\x80\x9c"
         "0123456"},
        {"empty text", "", "koi8-r", ""},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConvertToUtf8(c.bytes, c.charset), c.utf8);
    }
}

TEST(CharsetConversionTest, LongTextPassesThroughIconvInPieces) {
    std::string koi;
    std::string utf8;
    // Each round adds 7 bytes of KOI8-R and 13 of UTF-8, so 70000 bytes grow to 130000. An output
    // buffer as large as the input would not hold the result.
    for (int i = 0; i < 10000; i++) {
        koi += "\xf0\xd2\xc9\xd7\xc5\xd4 ";
        utf8 += "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 ";
    }
    EXPECT_EQ(ConvertToUtf8(koi, "koi8-r"), utf8);
}

} // namespace
