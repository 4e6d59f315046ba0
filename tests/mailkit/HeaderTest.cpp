// Reading a message header on its own, and how header values are decoded.
#include "MailTestSupport.h"

#include <MailComponent.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Gullwing::Mail;
using namespace mail_test;

namespace {

// Reads the text through Component's own SetToRFC822, with no Message involved, so only a header
// is parsed. The default length of 0xFFFFFFFF sets no practical limit.
struct HeaderHolder {
    explicit HeaderHolder(std::string text, uint32 length = 0xFFFFFFFF)
        : bytes(std::move(text)), stream(static_cast<const void*>(bytes.data()), bytes.size()),
          status(component.SetToRFC822(&stream, length, true)) {}
    // Members are initialised in the order they are declared here, whatever the constructor lists.
    // The stream points into bytes, and the initialiser of status reads the stream into component,
    // so bytes must come first and status last.
    std::string bytes;
    BMemoryIO stream;
    Component component;
    status_t status;
};

// Every field name of a part, each followed by its values.
std::vector<std::string> FieldsOf(const Component& part) {
    std::vector<std::string> fields;
    // HeaderAt returns null past the last field, which ends the loop. A repeated name lists all
    // its values each time it is met: two Received fields give name, both values, name, both
    // values. Two parts compared this way still differ if an order or a value differs.
    for (int32 i = 0; const char* name = part.HeaderAt(i); i++) {
        fields.push_back(std::string("name: ") + name);
        for (int32 j = 0; const char* value = part.HeaderField(name, j); j++)
            fields.push_back(std::string("value: ") + value);
    }
    return fields;
}

struct ValueCase {
    const char* fixture;
    const char* field;
    int32 index;
    const char* value;
};

TEST(HeaderTest, ValuesAreDecodedUnfoldedUtf8) {
    // Some literals are split after an escape because a hex escape takes every hex digit that
    // follows: "\x9f" joined to "e" would be read as \x9fe, which does not fit a char. No split is
    // needed before letters such as r or l.
    const ValueCase cases[] = {
        {"alternative.eml", "From", 0, "J\xc3\xbcrgen M\xc3\xbcller <juergen@example.org>"},
        {"alternative.eml", "Subject", 0,
         "Gr\xc3\xbc\xc3\x9f"
         "e aus M\xc3\xbcnchen"},
        {"charsets.eml", "From", 0, "Fran\xc3\xa7ois <f@example.fr>"},
        {"charsets.eml", "Subject", 0,
         "\xd0\x9d\xd0\xbe\xd0\xb2\xd0\xbe\xd1\x81\xd1\x82\xd0\xb8 und Gr\xc3\xbc\xc3\x9f"
         "e"},
        // 8-bit bytes: UTF-8 where they form it, else Windows-1252.
        {"8bit-headers.eml", "From", 0, "M\xc3\xbcller <m@example.de>"},
        {"8bit-headers.eml", "Subject", 0,
         "caf\xc3\xa9 \xe2\x80\x9cquoted\xe2\x80\x9d folded onto a second line"},
        {"8bit-headers.eml", "X-Utf8", 0,
         "gr\xc3\xbc\xc3\x9f"
         "e"},
        {"crlf.eml", "Subject", 0, "Line ends  folded"}, // the fold's blanks stay
        {"many-fields.eml", "x-field-1199", 0, "value 1199"},
        {"nul-bytes.eml", "From", 0, "nul@example.org"},
        {"nul-bytes.eml", "Subject", 0, "before"}, // values are C strings
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + c.field);
        HeaderHolder holder(Fixture(c.fixture));
        ASSERT_EQ(holder.status, B_OK);
        // Lookup ignores the case of the name: the x-field-1199 row finds the field that HeaderAt
        // reports as X-Field-1199.
        const char* value = holder.component.HeaderField(c.field, c.index);
        ASSERT_NE(value, nullptr);
        EXPECT_STREQ(value, c.value);
    }
}

TEST(HeaderTest, FieldsKeepTheirOrderAndRepeatedFieldsCountUp) {
    // HeaderAt counts all fields, HeaderField only those of the given name in any case. Here "from
    // c" is at position 3 of the header but is value 2 of Received, because Subject stands
    // between.
    HeaderHolder holder(
        "Received: from a\nreceived: from b\nSubject: s\nRECEIVED: from c\n\nbody\n");
    ASSERT_EQ(holder.status, B_OK);
    EXPECT_STREQ(holder.component.HeaderAt(0), "Received");
    EXPECT_STREQ(holder.component.HeaderAt(1), "received");
    EXPECT_STREQ(holder.component.HeaderAt(3), "RECEIVED");
    EXPECT_EQ(holder.component.HeaderAt(4), nullptr);
    // A negative index gives null just as one past the end does, here and in HeaderField below.
    EXPECT_EQ(holder.component.HeaderAt(-1), nullptr);
    EXPECT_STREQ(holder.component.HeaderField("Received", 0), "from a");
    EXPECT_STREQ(holder.component.HeaderField("RECEIVED", 1), "from b");
    EXPECT_STREQ(holder.component.HeaderField("received", 2), "from c");
    EXPECT_EQ(holder.component.HeaderField("Received", 3), nullptr);
    EXPECT_EQ(holder.component.HeaderField("Received", -1), nullptr);
    EXPECT_EQ(holder.component.HeaderField("To"), nullptr);
}

TEST(HeaderTest, EightBitFieldNamesComeOutAsUtf8) {
    // The byte E9 is followed by a colon, so it cannot begin a UTF-8 sequence and is taken as
    // Windows-1252, where it is é, C3 A9 in UTF-8. Callers must look the field up by the converted
    // name, not by the raw bytes.
    HeaderHolder holder("From: a@example.org\nX-Caf\xe9: value\n\nbody\n");
    ASSERT_EQ(holder.status, B_OK);
    EXPECT_STREQ(holder.component.HeaderAt(1), "X-Caf\xc3\xa9");
    EXPECT_STREQ(holder.component.HeaderField("x-caf\xc3\xa9"), "value");
}

TEST(HeaderTest, HeaderOfOverAThousandFieldsIsReadWhole) {
    HeaderHolder holder(Fixture("many-fields.eml"));
    ASSERT_EQ(holder.status, B_OK);
    EXPECT_STREQ(holder.component.HeaderAt(1), "Subject");
    // The number in the name lags the position by two, so field 1199 is at 1201, the last of 1202
    // fields.
    EXPECT_STREQ(holder.component.HeaderAt(1201), "X-Field-1199");
    EXPECT_EQ(holder.component.HeaderAt(1202), nullptr);
}

TEST(HeaderTest, ReadsFromTheCurrentPositionAndStopsAfterTheHeader) {
    std::string prefix = "garbage before the message\n";
    std::string header = "From: a@example.org\r\nSubject: positioned\r\n\r\n";
    std::string bytes = prefix + header + "Body: not a header\n\nmore\n";
    BMemoryIO stream(static_cast<const void*>(bytes.data()), bytes.size());
    // A header read on its own begins where the stream stands, unlike a Message, which parses from
    // the start of its stream.
    stream.Seek(off_t(prefix.size()), SEEK_SET);
    Component component;
    ASSERT_EQ(component.SetToRFC822(&stream, 0xFFFFFFFF, true), B_OK);
    EXPECT_STREQ(component.HeaderField("Subject"), "positioned");
    EXPECT_EQ(component.HeaderField("Body"), nullptr);
    // The prefix has 27 bytes and the header 44 with its empty line, so the stream must stand at
    // 71, on the B of "Body". Reading ahead in blocks is fine only if the position is set back
    // afterwards.
    EXPECT_EQ(stream.Position(), off_t(prefix.size() + header.size()));
    // A header on its own has no body to decode.
    BMallocIO buffer;
    EXPECT_EQ(component.GetDecodedData(&buffer), B_NO_INIT);
}

TEST(HeaderTest, AHeaderReadsAloneAsItDoesAtTheTopOfItsMessage) {
    // Whatever follows the empty line, the header read on its own holds the
    // fields and values of the parsed message's own header, so a reader may
    // take either.
    std::vector<std::string> inputs = {
        "From: a@example.org\nSubject: s\n\nBody: looks like a field\n\nX-More: too\n",
        "From: a@example.org\r\nSubject: s\r\n\r\nBody: looks like a field\r\n",
        "From: a@example.org\nSubject: s\n\r\nBody: after a CR LF line\n",
        "Subject: s\n\n folded-looking body\n\tand more\n",
        "From sender@example.org Mon Jan  1 00:00:00 2001\nFrom: x@example.org\n\nbody\n",
        "Subject: x\nnot a field\nTo: c@example.org\n\nbody\n",
        "Subject: no empty line\nTo: c@example.org",
        "Subject: folded\n line two\n\tline three\n\nbody\n",
        "Subject: =?utf-8?q?M=C3=BCnchen?=\nX-Latin: caf\xe9\n\nbody\n",
        std::string("Subject: a") + '\0' + "b\nTo: c@example.org\n\nbody\n",
        "Content-Type: multipart/mixed; boundary=b\nSubject: m\n\n--b\nContent-Type: "
        "text/plain\nX-Part: p\n\ntext\n--b--\n",
        "Content-Type: message/rfc822\nSubject: outer\n\nSubject: inner\n\nbody\n",
        "X-Long: " + std::string(70000, 'a') + "\nSubject: after a long field\n\nbody\n",
    };
    for (const char* fixture :
         {"8bit-headers.eml", "alternative.eml", "attached-message.eml", "bad-base64.eml",
          "bad-charset.eml", "charsets.eml", "crlf.eml", "encodings.eml", "many-fields.eml",
          "missing-closing-boundary.eml", "no-boundary.eml", "nul-bytes.eml", "untyped.eml",
          "wrong-boundary.eml"})
        inputs.push_back(Fixture(fixture));
    // The inputs mix line ends, envelope lines, stray lines, NULs, a missing empty line and a
    // 70000-byte field: places where two readers could come to disagree.
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input.substr(0, 60));
        HeaderHolder alone(input);
        // ParsedBytes goes through Message, HeaderHolder through Component. Equal lists mean the
        // same names and values in the same order.
        ParsedBytes whole(input);
        ASSERT_EQ(alone.status, B_OK);
        ASSERT_EQ(whole.status, B_OK);
        EXPECT_EQ(FieldsOf(alone.component), FieldsOf(whole.message));
    }
}

TEST(HeaderTest, TheTypeOfAHeaderIsItsContentType) {
    HeaderHolder typed(Fixture("alternative.eml"));
    EXPECT_EQ(TypeOf(&typed.component), "multipart/alternative");
    HeaderHolder untyped(Fixture("untyped.eml"));
    // An untyped header is not an error: the type is left unset, which TypeOf turns into an empty
    // string.
    EXPECT_EQ(TypeOf(&untyped.component), "");
}

TEST(HeaderTest, LengthEndsTheHeader) {
    std::string bytes = "From: a@example.org\nSubject: cut off\n\nbody\n";
    // "Subject" begins at byte 20, so only the From line is within the length. The header then
    // ends without an empty line and is still accepted.
    HeaderHolder holder(bytes, uint32(bytes.find("Subject")));
    ASSERT_EQ(holder.status, B_OK);
    EXPECT_STREQ(holder.component.HeaderAt(0), "From");
    EXPECT_EQ(holder.component.HeaderAt(1), nullptr);
}

TEST(HeaderTest, WithoutAHeaderReadingFailsAndLeavesNothing) {
    // The last input needs its explicit length of 3, since a plain literal would end at the NUL
    // after the first byte.
    const std::string inputs[] = {"", "no header here\n", std::string("\xff\x00\x01", 3)};
    for (const std::string& input : inputs) {
        HeaderHolder holder(input);
        EXPECT_LT(holder.status, 0);
        EXPECT_EQ(holder.component.HeaderAt(0), nullptr);
    }
    HeaderHolder holder(Fixture("untyped.eml"));
    ASSERT_EQ(holder.status, B_OK);
    // The holder has just read a header successfully, so this shows that a refused null stream
    // also drops the fields of the earlier read.
    EXPECT_EQ(holder.component.SetToRFC822(nullptr, 0xFFFFFFFF, true), B_BAD_VALUE);
    EXPECT_EQ(holder.component.HeaderAt(0), nullptr);
}

} // namespace
