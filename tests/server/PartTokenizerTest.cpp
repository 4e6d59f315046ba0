// Tokenizing by message parts: which parts and headers each mode reads, the
// header limits, and how broken, unreadable and deeply nested mail fails.
#include "ServerTestFixture.h"

#include <DataIO.h>
#include <MailMessage.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

std::string Fixture(const std::string& name) {
    return testing_support::ReadWholeFile(std::string(MAILKIT_FIXTURE_DIR) + "/" + name);
}

// Words in UTF-8, as the decoded text gives them (only ASCII letters are
// lower-cased).
const std::string kMuenchen = "m\xC3\xBCnchen";
const std::string kGruesse = "gr\xC3\xBC\xC3\x9F"
                             "e";
const std::string kCafe = "caf\xC3\xA9";
const std::string kKoeln = "k\xC3\xB6ln";
const std::string kFrancois = "fran\xC3\xA7ois";
const std::string kPrivet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
const std::string kNovosti = "\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xBE\xD1\x81\xD1\x82\xD0\xB8";
const std::string kCheckMark = "\xE2\x9C\x93";

const TokenizeModes kPartModes[] = {PlainText, PlainTextAndHeader, AnyText,   AnyTextAndHeader,
                                    AllParts,  AllPartsAndHeader,  JustHeader};

bool IsHeaderMode(TokenizeModes mode) {
    return mode == PlainTextAndHeader || mode == AnyTextAndHeader || mode == AllPartsAndHeader ||
           mode == JustHeader;
}

// A message memory stream whose seeks or reads can be made to fail.
class FaultyStream : public BMemoryIO {
public:
    FaultyStream(const std::string& text, bool failSeek, bool failRead)
        : BMemoryIO(text.data(), text.size()), m_FailSeek(failSeek), m_FailRead(failRead) {}

    off_t Seek(off_t position, uint32 mode) override {
        return m_FailSeek ? off_t(B_NOT_ALLOWED) : BMemoryIO::Seek(position, mode);
    }
    ssize_t ReadAt(off_t position, void* buffer, size_t size) override {
        return m_FailRead ? ssize_t(B_IO_ERROR) : BMemoryIO::ReadAt(position, buffer, size);
    }

private:
    bool m_FailSeek;
    bool m_FailRead;
};

// A part whose type cannot be read.
class TypelessPart : public Gullwing::Mail::Component {
public:
    status_t MIMEType(BMimeType*) override { return B_NO_MEMORY; }
};

// A message whose own body cannot be decoded, while its sub-parts can.
class UndecodableMessage : public Gullwing::Mail::Message {
public:
    status_t GetDecodedData(BPositionIO*) override { return B_NO_MEMORY; }
};

// A leaf part whose body cannot be decoded.
class UndecodablePart : public Gullwing::Mail::Component {
public:
    status_t GetDecodedData(BPositionIO*) override { return B_NO_MEMORY; }
};

// A message whose body nests depth attached messages, or depth multiparts.
std::string NestedMessages(int depth) {
    std::string text = "From: deep@example.org\n";
    for (int i = 0; i < depth; i++)
        text += "Content-Type: message/rfc822\n\nSubject: level" + std::to_string(i) + "\n";
    return text + "Content-Type: text/plain\n\ninnermost\n";
}

std::string NestedMultiparts(int depth) {
    std::string text = "From: deep@example.org\n";
    for (int i = 0; i < depth; i++) {
        const std::string boundary = "b" + std::to_string(i);
        text +=
            "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\n\n--" + boundary + "\n";
    }
    return text + "Content-Type: text/plain\n\ninnermost\n";
}

} // namespace

class PartTokenizerTest : public CWKAppTest {
protected:
    status_t Tokenize(BPositionIO& stream, TokenizeModes mode, WordSet& words,
                      const char* name = "Memory Buffer") {
        m_App->m_TokenizeMode = mode;
        return m_App->GetWordsFromPositionIO(&stream, name, words, m_ErrorText);
    }

    status_t Tokenize(const std::string& text, TokenizeModes mode, WordSet& words,
                      const char* name = "Memory Buffer") {
        BMemoryIO stream(text.data(), text.size());
        return Tokenize(stream, mode, words, name);
    }

    // The words of a message that must tokenize without failure.
    WordSet WordsOf(const std::string& text, TokenizeModes mode) {
        WordSet words;
        EXPECT_EQ(Tokenize(text, mode, words), B_OK) << m_ErrorText;
        return words;
    }

    static std::string HeaderText(const char* name) {
        return std::string("CWKApp::TokenizeParts: While getting e-mail headers, had problems "
                           "with \"") +
               name + "\"";
    }
};

TEST_F(PartTokenizerTest, EachModeReadsItsPartsAndHeaders) {
    struct Case {
        const char* fixture;
        TokenizeModes mode;
        Words present;
        Words absent;
    };
    // Words of bodies: "lunch" (text/plain), "dinner" (text/html), "format"
    // (the multipart's preamble); of headers: "münchen" (an encoded-word
    // subject), "us-ascii" (the parts' own headers).
    const Case cases[] = {
        {"alternative.eml",
         PlainText,
         {"lunch", "thursday"},
         {"dinner", "markup", "format", "subject", kMuenchen}},
        {"alternative.eml",
         PlainTextAndHeader,
         {"lunch", "from", "subject", kMuenchen, "us-ascii", "html"},
         {"dinner", "markup", "format"}},
        {"alternative.eml", AnyText, {"lunch", "dinner", "markup"}, {"format", "from", "us-ascii"}},
        {"alternative.eml", AnyTextAndHeader, {"lunch", "dinner", "from", kMuenchen}, {"format"}},
        {"alternative.eml",
         AllParts,
         {"lunch", "dinner", "format", "multi-part"},
         {"from", kMuenchen, "us-ascii"}},
        {"alternative.eml",
         AllPartsAndHeader,
         {"dinner", "format", "from", kMuenchen},
         // The raw encoded word and the boundary lines are never words.
         {"r3ldvmofzsbhdxmgtco8bmnozw4", "--alt-boundary"}},
        {"alternative.eml",
         JustHeader,
         {"from", "subject", "content-type", "alternative", kMuenchen, kGruesse},
         {"lunch", "dinner", "format", "us-ascii", "html"}},

        // base64 UTF-8 and quoted-printable ISO-8859-1 text, a PDF and a
        // uuencoded attachment with file names.
        {"encodings.eml",
         PlainText,
         {kGruesse, kCafe, "seventy"},
         {"quarterly", "abc", "report.pdf", "qmfzzty0igvuy29kzwqgz3ldvmofzqo", "caf\xE9"}},
        {"encodings.eml", AnyText, {kGruesse, kCafe}, {"quarterly", "abc", "report.pdf"}},
        {"encodings.eml",
         AllParts,
         {kCafe, "quarterly", "figures", "pdf-1.4", "abc"},
         {"report.pdf", "filename"}},
        {"encodings.eml",
         PlainTextAndHeader,
         {kCafe, "report.pdf", "notes.txt", "filename", "quoted-printable"},
         {"quarterly", "abc"}},
        {"encodings.eml", AllPartsAndHeader, {"quarterly", "abc", "report.pdf", "notes.txt"}, {}},
        {"encodings.eml",
         JustHeader,
         {"encodings", "sender"},
         {"report.pdf", "notes.txt", "quoted-printable", kCafe}},

        // An attached message: its part's header names the file, its own
        // header and body follow.
        {"attached-message.eml",
         PlainText,
         {"see", "below", "inner"},
         {"original.eml", "example.com", "fwd"}},
        {"attached-message.eml",
         AnyTextAndHeader,
         {"inner", "original.eml", "content-disposition", "rfc822", "example.com", "fwd"},
         {}},
        {"attached-message.eml",
         JustHeader,
         {"fwd", "forwarder", "original"},
         {"original.eml", "content-disposition", "example.com", "inner", "see"}},

        // Bodies in ISO-8859-1, KOI8-R and UTF-8; encoded words in the header.
        {"charsets.eml",
         PlainText,
         {kKoeln, kPrivet, kGruesse, kCheckMark},
         {kFrancois, kNovosti, "und"}},
        {"charsets.eml", PlainTextAndHeader, {kKoeln, kFrancois, kNovosti, "und", "koi8-r"}, {}},
        {"charsets.eml",
         JustHeader,
         {kFrancois, kNovosti, "und"},
         {kKoeln, "koi8-r", "iso-8859-1"}},

        // A text body without a declared type counts as text/plain.
        {"untyped.eml", PlainText, {"body", "declared"}, {"subject", "rcpt"}},
        {"untyped.eml", PlainTextAndHeader, {"body", "subject", "rcpt"}, {}},

        // Broken mail is read as far as it goes.
        {"bad-base64.eml", PlainText, {"hello", "world"}, {"sgvsbg8g"}},
        {"missing-closing-boundary.eml", PlainText, {"first", "second", "ends"}, {}},
        {"wrong-boundary.eml", AllParts, {"behind", "never", "--actual"}, {"subject"}},
        {"no-boundary.eml", AllParts, {"names", "boundary"}, {"subject"}},
        {"nul-bytes.eml", PlainText, {"one", "two"}, {"before"}},
        // A header value ends at a NUL byte.
        {"nul-bytes.eml", JustHeader, {"before", "subject"}, {"after", "one"}},
        {"bad-charset.eml", AnyText, {kCafe, "lait"}, {"x-no-such-charset"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " in mode " + g_TokenizeModeNames[c.mode]);
        const WordSet words = WordsOf(Fixture(c.fixture), c.mode);
        for (const std::string& word : c.present)
            EXPECT_TRUE(words.count(word)) << "missing: " << word;
        for (const std::string& word : c.absent)
            EXPECT_FALSE(words.count(word)) << "unexpected: " << word;
    }
}

TEST_F(PartTokenizerTest, JustHeaderYieldsExactlyTheTopHeaderWords) {
    EXPECT_EQ(WordsOf(Fixture("untyped.eml"), JustHeader),
              (WordSet{"content", "example.net", "example.org", "from", "no", "plain", "rcpt",
                       "subject", "to", "type"}));
    // Reading the parts' headers too adds only what their fields hold.
    WordSet withParts = WordsOf(Fixture("attached-message.eml"), AllPartsAndHeader);
    for (const std::string& word : WordsOf(Fixture("attached-message.eml"), JustHeader))
        EXPECT_TRUE(withParts.count(word)) << word;
}

TEST_F(PartTokenizerTest, HeaderModesReadTheTopHeaderThenWalkTheWholeMessage) {
    // The words of the header on its own (as mode JustHeader reads it) and
    // of the walk over the parsed message, which meets that header again at
    // its level 0.
    const char* fixtures[] = {"8bit-headers.eml", "alternative.eml", "attached-message.eml",
                              "charsets.eml",     "crlf.eml",        "encodings.eml",
                              "many-fields.eml",  "nul-bytes.eml",   "untyped.eml"};
    for (const char* fixture : fixtures) {
        const std::string text = Fixture(fixture);
        const WordSet topHeader = WordsOf(text, JustHeader);
        for (TokenizeModes mode : {PlainTextAndHeader, AnyTextAndHeader, AllPartsAndHeader}) {
            SCOPED_TRACE(std::string(fixture) + " in mode " + g_TokenizeModeNames[mode]);
            BMemoryIO stream(text.data(), text.size());
            Gullwing::Mail::Message message;
            ASSERT_EQ(message.SetToRFC822(&stream, 0xFFFFFFFF, true), B_OK);
            WordSet expected = topHeader;
            m_App->m_TokenizeMode = mode;
            ASSERT_EQ(
                m_App->RecursivelyTokenizeMailComponent(&message, "m", expected, m_ErrorText, 0),
                B_OK);
            EXPECT_EQ(WordsOf(text, mode), expected);
        }
    }
}

TEST_F(PartTokenizerTest, WordsJoinThoseAlreadyInTheSet) {
    for (TokenizeModes mode : kPartModes) {
        SCOPED_TRACE(g_TokenizeModeNames[mode]);
        WordSet words = {"aaa", "lunch", "zzz"};
        ASSERT_EQ(Tokenize(Fixture("alternative.eml"), mode, words), B_OK) << m_ErrorText;
        WordSet expected = WordsOf(Fixture("alternative.eml"), mode);
        expected.insert({"aaa", "lunch", "zzz"});
        EXPECT_EQ(words, expected);
    }
}

TEST_F(PartTokenizerTest, TypesCompareAsMimeTypesDo) {
    struct Case {
        const char* contentType;
        bool plainText;
        bool anyText;
    };
    const Case cases[] = {
        {"text/plain", true, true},           {"TEXT/Plain; charset=us-ascii", true, true},
        {"text/enriched", false, true},       {"Text/HTML", false, true},
        {"textual/plain", false, false},      {"application/text", false, false},
        {"image/x-text-plain", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentType);
        const std::string text =
            std::string("From: a@example.org\nContent-Type: ") + c.contentType + "\n\nbodyword\n";
        const struct {
            TokenizeModes mode;
            bool read;
        } expectations[] = {{PlainText, c.plainText}, {AnyText, c.anyText}, {AllParts, true}};
        for (const auto& expectation : expectations) {
            WordSet words;
            const status_t status = Tokenize(text, expectation.mode, words);
            EXPECT_EQ(status, expectation.read ? B_OK : B_ENOMSG)
                << g_TokenizeModeNames[expectation.mode];
            EXPECT_EQ(words.count("bodyword"), expectation.read ? 1u : 0u)
                << g_TokenizeModeNames[expectation.mode];
        }
    }
}

TEST_F(PartTokenizerTest, AHeaderGivesItsFirstThousandFieldsAndThousandValuesPerName) {
    // many-fields.eml: From, Subject, then X-Field-0000 to X-Field-1199, so
    // the thousandth field is X-Field-0997.
    for (TokenizeModes mode : {JustHeader, PlainTextAndHeader}) {
        SCOPED_TRACE(g_TokenizeModeNames[mode]);
        const WordSet words = WordsOf(Fixture("many-fields.eml"), mode);
        for (const char* word : {"from", "subject", "x-field-0000", "x-field-0997", "997"})
            EXPECT_TRUE(words.count(word)) << word;
        for (const char* word : {"x-field-0998", "998", "x-field-1199", "1199"})
            EXPECT_FALSE(words.count(word)) << word;
        EXPECT_EQ(words.count("after"), mode == PlainTextAndHeader ? 1u : 0u);
    }

    // Values are found by name: 1200 fields of one name give their first
    // thousand values, and a name among the first thousand fields also
    // gives a value that stands further down.
    std::string text = "Keywords: early\n";
    for (int i = 0; i < 1200; i++)
        text += "Received: r" + std::to_string(i) + "\n";
    text += "KEYWORDS: late\nX-Last: unread\n\nbody\n";
    const WordSet words = WordsOf(text, JustHeader);
    for (const char* word : {"keywords", "early", "late", "received", "r0", "r999"})
        EXPECT_TRUE(words.count(word)) << word;
    for (const char* word : {"r1000", "r1199", "x-last", "unread"})
        EXPECT_FALSE(words.count(word)) << word;
}

TEST_F(PartTokenizerTest, UnparsableMailFailsInEveryModeNamingTheFile) {
    const std::string inputs[] = {
        "",
        "\nA body without any header.\n",
        "just some words and no header structure\n",
        std::string("\0\x01\x02\xFF", 4),
        ": a field without a name\n\nbody\n",
    };
    for (const std::string& input : inputs) {
        for (TokenizeModes mode : kPartModes) {
            SCOPED_TRACE(testing::Message() << g_TokenizeModeNames[mode] << " on " << input);
            WordSet words;
            EXPECT_EQ(Tokenize(input, mode, words, "/mail/in/broken.eml"), B_BAD_DATA);
            EXPECT_EQ(m_ErrorText, HeaderText("/mail/in/broken.eml"));
            EXPECT_TRUE(words.empty());
        }
    }
}

TEST_F(PartTokenizerTest, NestingBeyondTheMailKitLimitFailsAfterTheTopHeader) {
    const WordSet topHeader = {"content-type", "deep", "example.org", "from", "message", "rfc822"};
    for (const std::string& input : {NestedMessages(60), NestedMessages(5000)}) {
        for (TokenizeModes mode : kPartModes) {
            SCOPED_TRACE(g_TokenizeModeNames[mode]);
            WordSet words;
            const status_t status = Tokenize(input, mode, words, "/mail/deep");
            if (mode == JustHeader) {
                // Only the top header is read; how deep the parts go does
                // not matter.
                EXPECT_EQ(status, B_OK);
                EXPECT_EQ(words, topHeader);
                continue;
            }
            EXPECT_EQ(status, B_BAD_DATA);
            EXPECT_EQ(m_ErrorText, HeaderText("/mail/deep"));
            // Header words found before the failure stay in the set.
            EXPECT_EQ(words, IsHeaderMode(mode) ? topHeader : WordSet());
        }
    }
    // Up to the limit everything is read.
    EXPECT_TRUE(WordsOf(NestedMultiparts(99), PlainText).count("innermost"));
    EXPECT_TRUE(WordsOf(NestedMessages(49), AnyTextAndHeader).count("level48"));
}

TEST_F(PartTokenizerTest, TheMessageIsReadFromTheStartOfTheStream) {
    const std::string text = Fixture("untyped.eml");
    for (TokenizeModes mode : {PlainText, PlainTextAndHeader}) {
        BMemoryIO stream(text.data(), text.size());
        stream.Seek(0, SEEK_END);
        WordSet words;
        EXPECT_EQ(Tokenize(stream, mode, words), B_OK);
        EXPECT_TRUE(words.count("declared"));
    }
}

TEST_F(PartTokenizerTest, StreamFailuresAreReturnedWithTheHeaderText) {
    const std::string text = Fixture("untyped.eml");
    struct Case {
        bool failSeek;
        bool failRead;
        TokenizeModes mode;
        status_t status;
    };
    const Case cases[] = {
        // Only the header modes seek; the whole message is read wherever
        // the stream stands.
        {true, false, PlainTextAndHeader, B_NOT_ALLOWED},
        {true, false, JustHeader, B_NOT_ALLOWED},
        {true, false, AnyText, B_OK},
        {false, true, AllParts, B_IO_ERROR},
        {false, true, AllPartsAndHeader, B_IO_ERROR},
        {false, true, JustHeader, B_IO_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << g_TokenizeModeNames[c.mode] << " seek fails "
                                        << c.failSeek << " read fails " << c.failRead);
        FaultyStream stream(text, c.failSeek, c.failRead);
        WordSet words;
        EXPECT_EQ(Tokenize(stream, c.mode, words, "/mail/1"), c.status);
        if (c.status != B_OK) {
            EXPECT_EQ(m_ErrorText, HeaderText("/mail/1"));
        }
    }
}

TEST_F(PartTokenizerTest, NothingSelectedIsReportedAsNoWords) {
    // The text of a multipart without a matching boundary lies in no part.
    WordSet words;
    EXPECT_EQ(Tokenize(Fixture("wrong-boundary.eml"), PlainText, words, "/mail/2"), B_ENOMSG);
    EXPECT_STREQ(m_ErrorText, "No words were found in \"/mail/2\"");
    EXPECT_EQ(Tokenize("Content-Type: text/html\n\n<p>x</p>\n", PlainText, words), B_ENOMSG);
}

TEST_F(PartTokenizerTest, APartWithoutAReadableTypeFailsNamingItsLevel) {
    m_App->m_TokenizeMode = AnyText;
    TypelessPart part;
    WordSet words;
    EXPECT_EQ(m_App->RecursivelyTokenizeMailComponent(&part, "/mail/3", words, m_ErrorText, 3),
              B_NO_MEMORY);
    EXPECT_STREQ(m_ErrorText, "CWKApp::RecursivelyTokenizeMailComponent: Unable to get MIME type "
                              "at level 3 in \"/mail/3\"");

    // No part at all is nothing to read.
    m_ErrorText[0] = '\0';
    EXPECT_EQ(m_App->RecursivelyTokenizeMailComponent(nullptr, "/mail/3", words, m_ErrorText, 1),
              B_OK);
    EXPECT_TRUE(words.empty());
    EXPECT_STREQ(m_ErrorText, "");
}

TEST_F(PartTokenizerTest, ABodyThatCannotBeDecodedFailsALeafButNotAContainerWithParts) {
    m_App->m_TokenizeMode = AllParts;
    UndecodablePart leaf;
    WordSet words;
    EXPECT_EQ(m_App->RecursivelyTokenizeMailComponent(&leaf, "m", words, m_ErrorText, 1),
              B_NO_MEMORY);

    // A container's result is that of its last sub-part visit, so its own
    // undecodable body is passed over once its sub-parts are read.
    const std::string text = "From: a@example.org\n\nbody words\n";
    BMemoryIO stream(text.data(), text.size());
    UndecodableMessage message;
    ASSERT_EQ(message.SetToRFC822(&stream, 0xFFFFFFFF, true), B_OK);
    EXPECT_EQ(m_App->RecursivelyTokenizeMailComponent(&message, "m", words, m_ErrorText, 0), B_OK);
    EXPECT_EQ(words, (WordSet{"body", "words"}));
}

TEST_F(PartTokenizerTest, OtherModeValuesAndAMissingStreamAreRefused) {
    const std::string text = Fixture("untyped.eml");
    for (int32 mode : {int32(Whole), int32(8), int32(-1)}) {
        m_App->m_TokenizeMode = TokenizeModes(mode);
        BMemoryIO stream(text.data(), text.size());
        WordSet words;
        EXPECT_EQ(m_App->TokenizeParts(&stream, "/mail/4", words, m_ErrorText), B_BAD_VALUE);
        EXPECT_NE(std::string(m_ErrorText).find("mode " + std::to_string(mode)), std::string::npos)
            << m_ErrorText;
        EXPECT_TRUE(words.empty());
    }
    for (TokenizeModes mode : kPartModes) {
        m_App->m_TokenizeMode = mode;
        WordSet words;
        EXPECT_EQ(m_App->TokenizeParts(nullptr, "/mail/4", words, m_ErrorText), B_BAD_VALUE);
        EXPECT_EQ(m_ErrorText, HeaderText("/mail/4"));
    }
}
