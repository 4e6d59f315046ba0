// Broken and hostile mail: damaged structure, odd types, line ends, and
// nesting far deeper than any real message.
#include "MailTestSupport.h"

#include <MailContainer.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Gullwing::Mail;
using namespace mail_test;

namespace {

// Damage must not lose text or fail the parse: each fixture still gives B_OK, and the walk's texts
// are compared as a whole, so an extra, missing or reordered part fails too.
TEST(BrokenMailTest, DamagedMultipartsKeepTheirText) {
    struct Case {
        const char* fixture;
        std::vector<std::string> texts; // decoded text of every part, in walk order
    };
    // Containers have empty text, so the leading "" is the message itself and a second "" its
    // multipart. With a wrong or absent boundary there is no second "": the whole body becomes one
    // text part, undeclared boundary lines included.
    const Case cases[] = {
        {"wrong-boundary.eml",
         {"", "--actual\nContent-Type: text/plain\n\nText behind a boundary that was never "
              "declared.\n--actual--\n"}},
        {"no-boundary.eml", {"", "Text of a multipart that names no boundary.\n"}},
        {"missing-closing-boundary.eml",
         {"", "", "First part.", "Second part, and the message ends here.\n"}},
        {"crlf.eml", {"", "", "CRLF body."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        ParsedBytes parsed(Fixture(c.fixture));
        ASSERT_EQ(parsed.status, B_OK);
        std::vector<std::string> texts;
        for (const VisitedPart& part : Walk(&parsed.message))
            texts.push_back(part.text);
        EXPECT_EQ(texts, c.texts);
    }
}

// An unusable type costs only the type: the body stays reachable as component 0 with its text
// intact. A usable one keeps the letter case it was written in.
TEST(BrokenMailTest, UnusableContentTypesLeaveTheTypeUnset) {
    struct Case {
        const char* contentType;
        std::string type;
        std::string kind;
    };
    const Case cases[] = {
        {"TEXT/HTML; charset=utf-8", "TEXT/HTML", "Text"},
        // GMime reads a field it cannot parse as text of no declared type.
        {"garbage", "", "Text"},
        {"text", "", "Text"},
        {";;;", "", "Text"},
        {"image/gif", "image/gif", "Leaf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentType);
        ParsedBytes parsed(std::string("From: a@example.org\nContent-Type: ") + c.contentType +
                           "\n\nbody text\n");
        ASSERT_EQ(parsed.status, B_OK);
        Component* body = parsed.message.GetComponent(0);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(TypeOf(body), c.type);
        EXPECT_EQ(KindOf(body), c.kind);
        EXPECT_EQ(DecodedText(body), "body text\n");
    }
}

// A message whose body nests depth multiparts, or depth attached messages.
std::string NestedMultiparts(int depth) {
    std::string text = "From: deep@example.org\n";
    // Each round ends just after an opening boundary line, so the next round's Content-Type
    // becomes the header of that new part. The index keeps the boundaries distinct, and none is
    // ever closed.
    for (int i = 0; i < depth; i++) {
        text += "Content-Type: multipart/mixed; boundary=\"b" + std::to_string(i) + "\"\n\n--b" +
                std::to_string(i) + "\n";
    }
    return text + "Content-Type: text/plain\n\ninnermost\n";
}

// The blank line ends the outer header and "Subject: level N" starts the attached message's own,
// which the next Content-Type line then continues.
std::string NestedMessages(int depth) {
    std::string text = "From: deep@example.org\n";
    for (int i = 0; i < depth; i++)
        text += "Content-Type: message/rfc822\n\nSubject: level " + std::to_string(i) + "\n";
    return text + "Content-Type: text/plain\n\ninnermost\n";
}

// Even rounds attach a message and odd ones open a multipart, so neither kind nests directly in
// itself.
std::string NestedMixture(int depth) {
    std::string text = "From: deep@example.org\n";
    for (int i = 0; i < depth; i++) {
        if (i % 2 == 0)
            text += "Content-Type: message/rfc822\n\nSubject: level " + std::to_string(i) + "\n";
        else
            text += "Content-Type: multipart/related; boundary=\"r" + std::to_string(i) +
                    "\"\n\n--r" + std::to_string(i) + "\n";
    }
    return text + "Content-Type: text/plain\n\ninnermost\n";
}

TEST(BrokenMailTest, NestingUpToTheLimitIsRead) {
    // Below the message, each multipart adds one level and each attached
    // message two (its part and its message); the limit is level 100.
    struct Case {
        std::string message;
        int innermostLevel;
    };
    // With the message at level 0, 99 multiparts take levels 1 to 99 and the text lands on 100. 49
    // attached messages take 98 levels, putting the text on 99; one more would put it on 101, so
    // messages alone never hit the limit exactly.
    const Case cases[] = {{NestedMultiparts(99), 100}, {NestedMessages(49), 99}};
    for (const Case& c : cases) {
        ParsedBytes parsed(c.message);
        ASSERT_EQ(parsed.status, B_OK);
        std::vector<VisitedPart> parts = Walk(&parsed.message);
        ASSERT_FALSE(parts.empty());
        // Every container here holds a single child, so the last part walked is also the deepest.
        EXPECT_EQ(parts.back().level, c.innermostLevel);
        EXPECT_EQ(parts.back().text, "innermost\n");
    }
}

TEST(BrokenMailTest, DeeperNestingIsRefused) {
    // The first two are one step past the accepted depths, each with its text at level 101; the
    // others go far beyond the limit.
    const std::string messages[] = {
        NestedMultiparts(100), NestedMessages(50),   NestedMultiparts(10000),
        NestedMessages(10000), NestedMixture(10000),
    };
    for (const std::string& message : messages) {
        ParsedBytes parsed(message);
        EXPECT_EQ(parsed.status, B_BAD_DATA);
        // Refusal is total: the levels above the limit are not kept as a partial message.
        EXPECT_EQ(parsed.message.CountComponents(), 0);
    }
}

} // namespace
