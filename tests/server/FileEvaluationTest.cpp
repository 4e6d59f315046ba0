/*
 * Evaluates messages from files and from memory against a tiny word database, and checks the
 * reply, the error text and the attributes left on the file. A successful file evaluation stores
 * the new ratio as a float attribute and strips one spam tag from the front of the subject; a
 * failed one changes neither. The fixture trains two words before each test, and the tests compare
 * attributes as raw typed bytes.
 */
#include "FileEvaluation.h"
#include "ScoringTestFixture.h"

#include <Node.h>

#include <cstring>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

constexpr const char* kSubject = "MAIL:subject";

// The stored subject includes its terminating NUL, so a comparison also fails if the type or the
// terminator gets lost.
std::string StringValue(const std::string& text) {
    return TypedValue("CSTR", text + '\0');
}

// Copies the bytes of the float as they lie in memory, which makes the later comparisons exact to
// the bit and not merely approximate.
std::string FloatValue(float ratio) {
    char bytes[sizeof ratio];
    memcpy(bytes, &ratio, sizeof ratio);
    return TypedValue("FLOT", std::string(bytes, sizeof bytes));
}

class FileEvaluationTest : public ScoringTest {
protected:
    void SetUp() override {
        ScoringTest::SetUp();
        // With equal totals, a word seen in 5 messages of one kind and in none of the other leans
        // clearly: "buy" towards spam, "meeting" towards genuine.
        SetTotals(10, 10);
        AddWord("buy", 0, 0, 5);
        AddWord("meeting", 0, 5, 0);
    }

    status_t EvaluateFile(const std::string& path, BMessage* reply) {
        // Cleared first so that a text left by an earlier call cannot pass for the one this call
        // produced.
        m_ErrorText[0] = '\0';
        return m_App->EvaluateFile(path.c_str(), reply, m_ErrorText);
    }

    // The subject after removing a tag from a file whose subject is text.
    std::string SubjectAfterRemoval(const std::string& text) {
        const std::string path = WriteMessage("tagged", "body");
        SetRawAttribute(path, kSubject, StringValue(text));
        BNode node(path.c_str());
        // Success is expected in each case, including those where there is no tag to remove.
        EXPECT_EQ(RemoveSpamPrefixFromSubjectAttribute(&node), B_OK);
        return RawAttribute(path, kSubject);
    }
};

TEST_F(FileEvaluationTest, SpamTagsAreRemovedFromTheFrontOfTheSubject) {
    // Long enough for both length cases below: the tag "[Spam 1] " has 9 bytes, so 9 + 1988 + NUL
    // makes 1998 and 9 + 1989 + NUL makes 1999.
    const std::string longText(1990, 'x');
    struct Case {
        std::string subject;
        std::string expected;
    };
    // A tag counts only at the very start, spelled "[Spam " with that case and the space, and
    // closed by "] " with a space after it. One call removes one tag, so a second tag survives.
    const Case cases[] = {
        {"[Spam 99.9%] Buy now", "Buy now"},
        {"[Spam 50%] ", ""},
        {"[Spam 1] [Spam 2] Hello", "[Spam 2] Hello"},
        {"[Spam ] x", "x"},
        {"[Spam] Buy now", "[Spam] Buy now"},
        {"[SPAM 99%] Buy now", "[SPAM 99%] Buy now"},
        {"[Spam 99%]Buy now", "[Spam 99%]Buy now"},
        {"[Spam 99%]", "[Spam 99%]"},
        {"[Spam 99% Buy now", "[Spam 99% Buy now"},
        {"Re: [Spam 99%] x", "Re: [Spam 99%] x"},
        {"", ""},
        // 1998 bytes with the NUL still fit; 1999 are too long to touch.
        {"[Spam 1] " + longText.substr(0, 1988), longText.substr(0, 1988)},
        {"[Spam 1] " + longText.substr(0, 1989), "[Spam 1] " + longText.substr(0, 1989)},
    };
    for (const Case& test : cases)
        EXPECT_EQ(SubjectAfterRemoval(test.subject), StringValue(test.expected))
            << "subject of " << test.subject.size() << " bytes: " << test.subject.substr(0, 30);
}

TEST_F(FileEvaluationTest, SubjectRemovalLeavesMissingSubjectsAlone) {
    const std::string path = WriteMessage("plain", "body");
    BNode node(path.c_str());
    EXPECT_EQ(RemoveSpamPrefixFromSubjectAttribute(&node), B_OK);
    // A missing subject is a success, and the removal must not create an empty one in its place.
    EXPECT_TRUE(AttributeNames(path).empty());
    EXPECT_EQ(RemoveSpamPrefixFromSubjectAttribute(nullptr), B_BAD_VALUE);
}

TEST_F(FileEvaluationTest, TheFileGetsItsRatioAsAFloatAttributeAndLosesItsSpamTag) {
    // The word appears twice and in different case, yet the reply lists "buy" once.
    const std::string path = WriteMessage("message", "Buy, buy!");
    SetRawAttribute(path, kSubject, StringValue("[Spam 80%] Buy now"));
    BMessage reply;
    ASSERT_EQ(EvaluateFile(path, &reply), B_OK) << m_ErrorText;
    const EvaluationReply fields = ReadEvaluationReply(reply);
    ASSERT_EQ(fields.results.size(), 1u);
    EXPECT_FLOAT_EQ(fields.results[0], 0.95871559f);
    EXPECT_EQ(fields.words, std::vector<std::string>{"buy"});

    // The file carries the same float as the reply, bit for bit.
    EXPECT_EQ(RawAttribute(path, g_AttributeNameSpamRatio), FloatValue(fields.results[0]));
    EXPECT_EQ(RawAttribute(path, kSubject), StringValue("Buy now"));
}

TEST_F(FileEvaluationTest, AFileWithoutSubjectGetsOnlyTheRatio) {
    const std::string path = WriteMessage("message", "meeting at noon");
    BMessage reply;
    ASSERT_EQ(EvaluateFile(path, &reply), B_OK) << m_ErrorText;
    // The full list of names is compared, so a subject attribute created by accident would show.
    EXPECT_EQ(AttributeNames(path), std::vector<std::string>{g_AttributeNameSpamRatio});
}

TEST_F(FileEvaluationTest, TheRatioWrittenIsTheOneJustComputed) {
    // A reply that already holds a result gets a second one; the file is
    // marked with the new ratio.
    const std::string path = WriteMessage("message", "buy");
    BMessage reply;
    // This older result sits at index 0. Code that read the first result back from the reply would
    // write 0.125 to the file instead of the new ratio at index 1.
    reply.AddFloat(g_ResultName, 0.125f);
    ASSERT_EQ(EvaluateFile(path, &reply), B_OK) << m_ErrorText;
    const EvaluationReply fields = ReadEvaluationReply(reply);
    ASSERT_EQ(fields.results.size(), 2u);
    EXPECT_EQ(RawAttribute(path, g_AttributeNameSpamRatio), FloatValue(fields.results[1]));
}

TEST_F(FileEvaluationTest, FailedEvaluationsLeaveTheFileAlone) {
    const std::string empty = WriteMessage("empty", " \n\t ");
    // Both attributes are set beforehand to values an evaluation would change, so any write before
    // the failure is noticed.
    SetRawAttribute(empty, g_AttributeNameSpamRatio, FloatValue(0.25f));
    SetRawAttribute(empty, kSubject, StringValue("[Spam 9] x"));
    BMessage reply;
    EXPECT_EQ(EvaluateFile(empty, &reply), B_ENOMSG);
    EXPECT_EQ(std::string(m_ErrorText), "No words were found in \"" + empty + "\"");
    EXPECT_EQ(RawAttribute(empty, g_AttributeNameSpamRatio), FloatValue(0.25f));
    EXPECT_EQ(RawAttribute(empty, kSubject), StringValue("[Spam 9] x"));
    EXPECT_TRUE(reply.IsEmpty());

    const std::string missing = m_Home.Path("missing");
    // A file that cannot be opened has its own text, distinct from that of a file without words.
    EXPECT_EQ(EvaluateFile(missing, &reply), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(std::string(m_ErrorText), "Problems opening file \"" + missing + "\" for evaluating");
}

TEST_F(FileEvaluationTest, StringAndFileEvaluationsOfTheSameBytesAgree) {
    // The text mixes CRLF line ends, an encoded space, a soft line break and an embedded NUL. The
    // s suffix matters: built from a plain char pointer, the string would end at the NUL and lose
    // "tail".
    const std::string text = "Subject: buy\r\n\r\nMeeting=20moved, buy now=\r\nplease\0tail"s;
    const std::string path = WriteMessage("message", text);
    for (const ScoringModes mode : {Robinson, ChiSquared}) {
        m_App->m_ScoringMode = mode;
        // Each evaluation gets a fresh reply because results are appended to what a reply already
        // holds.
        BMessage fromFile;
        ASSERT_EQ(EvaluateFile(path, &fromFile), B_OK) << m_ErrorText;
        BMessage fromString;
        ASSERT_EQ(EvaluateText(text, &fromString), B_OK) << m_ErrorText;
        const EvaluationReply fileFields = ReadEvaluationReply(fromFile);
        const EvaluationReply stringFields = ReadEvaluationReply(fromString);
        EXPECT_EQ(fileFields.words, stringFields.words);
        EXPECT_EQ(fileFields.ratios, stringFields.ratios);
        EXPECT_EQ(fileFields.results, stringFields.results);
    }
}

TEST_F(FileEvaluationTest, StringEvaluationReadsExactlyTheGivenBytes) {
    // The array has no terminator and goes on after "buy", so reading past the given length of 3
    // would bring in "meeting" or stray memory.
    const char text[] = {'b', 'u', 'y', ' ', 'm', 'e', 'e', 't', 'i', 'n', 'g'};
    BMessage reply;
    ASSERT_EQ(m_App->EvaluateString(text, 3, &reply, m_ErrorText), B_OK) << m_ErrorText;
    EXPECT_EQ(ReadEvaluationReply(reply).words, std::vector<std::string>{"buy"});

    // A negative length, or no buffer with a length above zero, is a bad argument. No buffer with
    // length 0 is just an empty text and fails for lack of words.
    EXPECT_EQ(m_App->EvaluateString(text, -1, &reply, m_ErrorText), B_BAD_VALUE);
    EXPECT_EQ(m_App->EvaluateString(nullptr, 4, &reply, m_ErrorText), B_BAD_VALUE);
    EXPECT_EQ(m_App->EvaluateString(nullptr, 0, &reply, m_ErrorText), B_ENOMSG);
    EXPECT_STREQ(m_ErrorText, "No words were found in \"Memory Buffer\"");
}

} // namespace
