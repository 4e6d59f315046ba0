// How a parsed message presents its parts: classes, types, sub-part order,
// header fields of each part, and where the body text appears.
#include "MailTestSupport.h"

#include <MIMEMultipartContainer.h>
#include <MailContainer.h>
#include <MailMessage.h>
#include <TextComponent.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Gullwing::Mail;
using namespace mail_test;

namespace {

struct Shape {
    int level;
    std::string kind;
    std::string type;
};

// Drops the decoded text, so that the expected tables hold only level, kind and type; tests check
// texts separately by index.
std::vector<Shape> ShapeOf(const std::vector<VisitedPart>& parts) {
    std::vector<Shape> shape;
    for (const VisitedPart& part : parts)
        shape.push_back({part.level, part.kind, part.type});
    return shape;
}

void ExpectShape(const std::vector<VisitedPart>& parts, const std::vector<Shape>& expected) {
    std::vector<Shape> actual = ShapeOf(parts);
    // The sizes must agree before the loop, which indexes both lists by the expected count.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        SCOPED_TRACE("part " + std::to_string(i));
        EXPECT_EQ(actual[i].level, expected[i].level);
        EXPECT_EQ(actual[i].kind, expected[i].kind);
        EXPECT_EQ(actual[i].type, expected[i].type);
    }
}

std::vector<std::string> FieldNames(Component* part) {
    std::vector<std::string> names;
    for (int32 i = 0; part->HeaderAt(i) != nullptr; i++)
        names.push_back(part->HeaderAt(i));
    return names;
}

TEST(MessageStructureTest, AlternativeMessageHasTextAndHtmlUnderItsMultipart) {
    ParsedBytes parsed(Fixture("alternative.eml"));
    ASSERT_EQ(parsed.status, B_OK);
    std::vector<VisitedPart> parts = Walk(&parsed.message);
    ExpectShape(parts, {{0, "Message", "message/rfc822"},
                        {1, "Multipart", "multipart/alternative"},
                        {2, "Text", "text/plain"},
                        {2, "Text", "text/html"}});
    EXPECT_EQ(parts[0].text, "");
    // A multipart can have body text of its own, apart from that of its sub-parts; the message
    // above it has none.
    EXPECT_EQ(parts[1].text, "This is a multi-part message in MIME format.");
    EXPECT_EQ(parts[2].text, "Plain lunch on Thursday.");
    EXPECT_EQ(parts[3].text, "<html><body><p>Markup dinner on Friday.</p></body></html>");
}

TEST(MessageStructureTest, MessageHeaderIsWholeAndTheBodyKeepsItsContentFields) {
    ParsedBytes parsed(Fixture("alternative.eml"));
    ASSERT_EQ(parsed.status, B_OK);
    EXPECT_EQ(FieldNames(&parsed.message),
              (std::vector<std::string>{"From", "To", "Subject", "Date", "Message-ID",
                                        "MIME-Version", "Content-Type"}));
    Component* body = parsed.message.GetComponent(0);
    ASSERT_NE(body, nullptr);
    // Content-Type is found on both levels: the message lists its whole header, while its body
    // part repeats only the content field. MIME-Version stays with the message alone.
    EXPECT_EQ(FieldNames(body), std::vector<std::string>{"Content-Type"});
    auto* multipart = dynamic_cast<Container*>(body);
    ASSERT_NE(multipart, nullptr);
    EXPECT_STREQ(multipart->GetComponent(1)->HeaderField("content-type"),
                 "text/html; charset=us-ascii");
}

TEST(MessageStructureTest, SinglePartTextIsTheOneSubPartOfItsMessage) {
    ParsedBytes parsed(Fixture("untyped.eml"));
    ASSERT_EQ(parsed.status, B_OK);
    std::vector<VisitedPart> parts = Walk(&parsed.message);
    // No declared type: the text part's type stays empty.
    ExpectShape(parts, {{0, "Message", "message/rfc822"}, {1, "Text", ""}});
    EXPECT_EQ(parts[0].text, "");
    EXPECT_EQ(parts[1].text, "A body without any declared type.\n");
    EXPECT_STREQ(parsed.message.HeaderField("Subject"), "No content type");
    // The message has a Subject, but there was no content field for the body part to take over, so
    // its header is empty.
    EXPECT_EQ(parsed.message.GetComponent(0)->HeaderAt(0), nullptr);
}

TEST(MessageStructureTest, AttachedMessageIsAContainerOfItsMessage) {
    ParsedBytes parsed(Fixture("attached-message.eml"));
    ASSERT_EQ(parsed.status, B_OK);
    std::vector<VisitedPart> parts = Walk(&parsed.message);
    // The attachment takes two levels of the same type. The Container at level 2 carries the
    // part's own fields, such as Content-Disposition, and the Message at level 3 carries the
    // header of the attached message. Its text is therefore at level 4, the last entry, index 5.
    ExpectShape(parts, {{0, "Message", "message/rfc822"},
                        {1, "Multipart", "multipart/mixed"},
                        {2, "Text", "text/plain"},
                        {2, "Container", "message/rfc822"},
                        {3, "Message", "message/rfc822"},
                        {4, "Text", "text/plain"}});
    EXPECT_EQ(parts[5].text, "Inner body text.");

    auto* mixed = dynamic_cast<Container*>(parsed.message.GetComponent(0));
    ASSERT_NE(mixed, nullptr);
    auto* attachment = dynamic_cast<Container*>(mixed->GetComponent(1));
    ASSERT_NE(attachment, nullptr);
    EXPECT_STREQ(attachment->HeaderField("Content-Disposition"),
                 "attachment; filename=\"original.eml\"");
    Component* inner = attachment->GetComponent(0);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(FieldNames(inner), (std::vector<std::string>{"From", "Subject", "Content-Type"}));
    EXPECT_STREQ(inner->HeaderField("Subject"), "The original subject");
}

TEST(MessageStructureTest, SubPartsAreOwnedAndKeptByTheirContainer) {
    ParsedBytes parsed(Fixture("encodings.eml"));
    ASSERT_EQ(parsed.status, B_OK);
    auto* mixed = dynamic_cast<Container*>(parsed.message.GetComponent(0, true));
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(parsed.message.CountComponents(), 1);
    EXPECT_EQ(mixed->CountComponents(), 4);
    // Asking twice must give the same pointer: a part is kept once made, so pointers from an
    // earlier call stay usable while the container holds it.
    EXPECT_EQ(mixed->GetComponent(2), mixed->GetComponent(2));
    // With four sub-parts the valid indexes are 0 to 3; either side of that range gives null.
    EXPECT_EQ(mixed->GetComponent(4), nullptr);
    EXPECT_EQ(mixed->GetComponent(-1), nullptr);
    EXPECT_EQ(parsed.message.GetComponent(1), nullptr);
}

TEST(MessageStructureTest, ParsesFromTheStartWhereverTheStreamStands) {
    std::string bytes = Fixture("alternative.eml");
    BMemoryIO stream(static_cast<const void*>(bytes.data()), bytes.size());
    // The position is moved into the data on purpose. A Message ignores it, while a Component
    // reading a header alone starts from it.
    stream.Seek(200, SEEK_SET);
    Message message;
    ASSERT_EQ(message.SetToRFC822(&stream, 0xFFFFFFFF, true), B_OK);
    EXPECT_EQ(message.InitCheck(), B_OK);
    EXPECT_STREQ(message.HeaderAt(0), "From");
    EXPECT_EQ(Walk(&message).size(), 4u);
}

TEST(MessageStructureTest, LengthLimitsWhatIsParsed) {
    std::string bytes = Fixture("alternative.eml");
    BMemoryIO stream(static_cast<const void*>(bytes.data()), bytes.size());
    Message message;
    // The 2 takes in both line feeds, so the length covers the header and its empty line but no
    // byte of the body.
    uint32 headerLength = uint32(bytes.find("\n\n") + 2);
    ASSERT_EQ(message.SetToRFC822(&stream, headerLength, true), B_OK);
    std::vector<VisitedPart> parts = Walk(&message);
    ASSERT_EQ(parts.size(), 2u);
    // The header alone decides the class of the body part: it is still a Multipart, only with no
    // text and no sub-parts.
    EXPECT_EQ(parts[1].kind, "Multipart");
    EXPECT_EQ(parts[1].text, "");
}

// A memory stream that tells a size of its own, or none, or whose reads
// claim more bytes than they were asked for.
class MisreportingStream : public BMemoryIO {
public:
    // A negative toldSize makes GetSize fail. The stream reads from the caller's bytes without
    // copying them, so the string must outlive it.
    MisreportingStream(const std::string& bytes, off_t toldSize, bool overclaim = false)
        : BMemoryIO(static_cast<const void*>(bytes.data()), bytes.size()), m_ToldSize(toldSize),
          m_Overclaim(overclaim) {}

    status_t GetSize(off_t* size) const override {
        if (m_ToldSize < 0)
            return B_ERROR;
        *size = m_ToldSize;
        return B_OK;
    }
    ssize_t ReadAt(off_t position, void* buffer, size_t size) override {
        const ssize_t got = BMemoryIO::ReadAt(position, buffer, size);
        // The data read is genuine and only the count is false: a request for 4096 bytes that
        // yields any reports 4097. A result of zero or an error passes unchanged, so the end of
        // the stream still looks like the end.
        return m_Overclaim && got > 0 ? ssize_t(size) + 1 : got;
    }

private:
    off_t m_ToldSize;
    bool m_Overclaim;
};

TEST(MessageStructureTest, TheWholeStreamIsReadWhateverSizeItTells) {
    // Parts larger than one read, so that reading must go on.
    const std::string bytes = "From: a@example.org\n\n" + std::string(200000, 'x') + " last\n";
    // The stream really holds 200027 bytes. The told sizes are none, zero, far too small, exact
    // and 100000 too large, so a reader must go on until a read yields nothing and treat the size
    // as no more than a hint.
    for (const off_t toldSize :
         {off_t(-1), off_t(0), off_t(10), off_t(bytes.size()), off_t(bytes.size() + 100000)}) {
        SCOPED_TRACE(toldSize);
        MisreportingStream stream(bytes, toldSize);
        Message message;
        ASSERT_EQ(message.SetToRFC822(&stream, 0xFFFFFFFF, true), B_OK);
        std::vector<VisitedPart> parts = Walk(&message);
        ASSERT_EQ(parts.size(), 2u);
        // The whole body of 200006 bytes is compared; its closing " last" shows a cut at the end
        // as well.
        EXPECT_EQ(parts[1].text, bytes.substr(bytes.find("\n\n") + 2));
    }
}

TEST(MessageStructureTest, AReadThatClaimsMoreThanItWasAskedForIsAnError) {
    const std::string bytes = Fixture("untyped.eml");
    // The told size is exact, so the false read count is the only thing that can cause the error.
    MisreportingStream stream(bytes, off_t(bytes.size()), true);
    Message message;
    EXPECT_EQ(message.SetToRFC822(&stream, 0xFFFFFFFF, true), B_IO_ERROR);
    EXPECT_EQ(message.HeaderAt(0), nullptr);
    Component header;
    // The header reader must refuse the count too, as it reads the same kind of stream by its own
    // entry point.
    EXPECT_EQ(header.SetToRFC822(&stream, 0xFFFFFFFF, true), B_IO_ERROR);
    EXPECT_EQ(header.HeaderAt(0), nullptr);
}

TEST(MessageStructureTest, ConstructorParsesAndMayOwnTheFile) {
    auto* file = new BMallocIO;
    std::string bytes = Fixture("untyped.eml");
    file->WriteAt(0, bytes.data(), bytes.size());
    Message message(file, true); // deleted with the message
    EXPECT_EQ(message.InitCheck(), B_OK);
    EXPECT_STREQ(message.HeaderField("From"), "plain@example.org");
    // A message that was never given a file reports B_NO_INIT, which differs from the status of a
    // failed parse.
    EXPECT_EQ(Message().InitCheck(), B_NO_INIT);
}

TEST(MessageStructureTest, FailedParseLeavesTheMessageEmpty) {
    ParsedBytes parsed(Fixture("alternative.eml"));
    ASSERT_EQ(parsed.status, B_OK);
    // Proves that there was a part to lose, so that the count of 0 after the failed parse means
    // something.
    Component* before = parsed.message.GetComponent(0);
    ASSERT_NE(before, nullptr);
    BMemoryIO empty(static_cast<const void*>(""), 0);
    EXPECT_LT(parsed.message.SetToRFC822(&empty, 0xFFFFFFFF, true), 0);
    // InitCheck follows the latest parse: the earlier success does not outlast the failure.
    EXPECT_LT(parsed.message.InitCheck(), 0);
    EXPECT_EQ(parsed.message.CountComponents(), 0);
    EXPECT_EQ(parsed.message.HeaderAt(0), nullptr);
    EXPECT_EQ(parsed.message.SetToRFC822(nullptr, 0xFFFFFFFF, true), B_BAD_VALUE);
}

TEST(MessageStructureTest, InputWithoutAHeaderIsNoMessage) {
    // Two line feeds alone are an empty line with no field before it, which is not a header. The
    // last input starts with a NUL and so needs its explicit length of 5.
    const std::string inputs[] = {"", "\n\n", "just some text\nwithout a header\n",
                                  std::string("\0\x01\x02\xff\xfe", 5)};
    for (const std::string& input : inputs) {
        ParsedBytes parsed(input);
        EXPECT_EQ(parsed.status, B_BAD_DATA);
    }
}

TEST(MessageStructureTest, QueriesOfAnEmptyPartFailCleanly) {
    Message message;
    BMimeType type;
    EXPECT_EQ(message.MIMEType(nullptr), B_BAD_VALUE);
    // A null buffer is refused as a bad value even though the message is unparsed; with a real
    // buffer, an unparsed part gives B_NO_INIT, as below.
    EXPECT_EQ(message.GetDecodedData(nullptr), B_BAD_VALUE);
    EXPECT_EQ(message.GetComponent(0), nullptr);
    Component component;
    BMallocIO buffer;
    // Having no type is not a failure: the call succeeds and leaves the type unset, so callers
    // must check Type() for null.
    EXPECT_EQ(component.MIMEType(&type), B_OK);
    EXPECT_EQ(type.Type(), nullptr);
    EXPECT_EQ(component.GetDecodedData(&buffer), B_NO_INIT);
    EXPECT_EQ(component.HeaderAt(0), nullptr);
    EXPECT_EQ(component.HeaderField(nullptr), nullptr);
}

} // namespace
