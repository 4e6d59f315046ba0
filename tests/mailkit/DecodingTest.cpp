// Decoded bodies: transfer encodings undone and text converted to UTF-8.
#include "MailTestSupport.h"

#include <MailContainer.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Gullwing::Mail;
using namespace mail_test;

namespace {

// The parts below the multipart body of a fixture.
struct MultipartFixture {
    // The cast gives null when the first component is no container. Otherwise body points into
    // parsed.message and is valid only as long as this fixture.
    explicit MultipartFixture(const char* name) : parsed(Fixture(name)) {
        body = dynamic_cast<Container*>(parsed.message.GetComponent(0));
    }
    // Passing a missing body on as null lets the assertions in ExpectBodies report it without a
    // crash.
    Component* Part(int32 index) { return body != nullptr ? body->GetComponent(index) : nullptr; }
    ParsedBytes parsed;
    Container* body = nullptr;
};

struct BodyCase {
    int32 index;
    std::string kind;
    std::string type;
    std::string text;
};

void ExpectBodies(MultipartFixture& fixture, const std::vector<BodyCase>& cases) {
    ASSERT_EQ(fixture.parsed.status, B_OK);
    ASSERT_NE(fixture.body, nullptr);
    for (const BodyCase& c : cases) {
        SCOPED_TRACE("part " + std::to_string(c.index));
        Component* part = fixture.Part(c.index);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(KindOf(part), c.kind);
        EXPECT_EQ(TypeOf(part), c.type);
        // Starting from an error makes sure that the B_OK checked below was really set by
        // DecodedText.
        status_t status = B_ERROR;
        EXPECT_EQ(DecodedText(part, &status), c.text);
        EXPECT_EQ(status, B_OK);
    }
}

TEST(DecodingTest, TransferEncodingsAreUndone) {
    MultipartFixture fixture("encodings.eml");
    // The literals are split after \x9f because a hex escape takes in every hex digit that
    // follows, and the "e" of the next piece is one.
    ExpectBodies(fixture,
                 {
                     {0, "Text", "text/plain",
                      "Base64 encoded gr\xc3\xbc\xc3\x9f"
                      "e\n"},
                     {1, "Text", "text/plain",
                      "Quoted printable caf\xc3\xa9 with a soft line break that goes on and on "
                      "beyond seventy six characters"},
                     {2, "Leaf", "application/pdf", "%PDF-1.4 quarterly figures\n"},
                     {3, "Leaf", "application/octet-stream", "abc"},
                 });
    // The two lookups spell the field name in different case on purpose: header field names match
    // regardless of case.
    EXPECT_STREQ(fixture.Part(2)->HeaderField("Content-Disposition"),
                 "attachment; filename=\"report.pdf\"");
    EXPECT_STREQ(fixture.Part(3)->HeaderField("content-disposition"),
                 "attachment; filename=\"notes.txt\"");
}

TEST(DecodingTest, TextIsConvertedFromItsCharset) {
    MultipartFixture fixture("charsets.eml");
    // The parts arrive in different charsets, but all expected texts are UTF-8, since decoding a
    // text part includes the conversion.
    ExpectBodies(fixture, {
                              {0, "Text", "text/plain",
                               "Gr\xc3\xbc\xc3\x9f"
                               "e aus K\xc3\xb6ln"},
                              {1, "Text", "text/plain",
                               "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xd0\xb8\xd0\xb7 "
                               "\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd1\x8b"},
                              {2, "Text", "text/plain",
                               "Gr\xc3\xbc\xc3\x9f"
                               "e in UTF-8 \xe2\x9c\x93"},
                          });
}

struct SinglePartCase {
    const char* fixture;
    std::string text;
};

TEST(DecodingTest, DamagedBodiesStillGiveTheirText) {
    // Damage must not turn into an error: each body decodes with B_OK and gives what text it can.
    // The NUL case passes its length, 8, because the string would otherwise end after "one".
    const SinglePartCase cases[] = {
        {"bad-base64.eml", "Hello world"},
        {"bad-charset.eml", "caf\xc3\xa9 au lait\n"},
        {"nul-bytes.eml", std::string("one\0two\n", 8)},
    };
    for (const SinglePartCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        ParsedBytes parsed(Fixture(c.fixture));
        ASSERT_EQ(parsed.status, B_OK);
        Component* body = parsed.message.GetComponent(0);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(KindOf(body), "Text");
        status_t status = B_ERROR;
        EXPECT_EQ(DecodedText(body, &status), c.text);
        EXPECT_EQ(status, B_OK);
    }
}

TEST(DecodingTest, DecodedDataIsWrittenAtTheStreamPosition) {
    ParsedBytes parsed(Fixture("untyped.eml"));
    Component* body = parsed.message.GetComponent(0);
    ASSERT_NE(body, nullptr);
    BMallocIO buffer;
    // This leaves the stream at position 2. The decoded text has to follow the two bytes; writing
    // from the start would overwrite them, and the comparison below would fail.
    buffer.Write("> ", 2);
    ASSERT_EQ(body->GetDecodedData(&buffer), B_OK);
    EXPECT_EQ(std::string(static_cast<const char*>(buffer.Buffer()), buffer.BufferLength()),
              "> A body without any declared type.\n");
    // Without a stream to write to, the call reports a bad value.
    EXPECT_EQ(body->GetDecodedData(nullptr), B_BAD_VALUE);
}

} // namespace
