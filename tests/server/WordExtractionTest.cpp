/*
 * Checks how text becomes a set of lower-case words, on three levels: AddWordsToSet splits bytes
 * in memory, TokenizeWhole reads a stream and also decodes escapes that start with '=', and
 * GetWordsFromPositionIO chooses the reading by m_TokenizeMode and turns an empty result into an
 * error. One table of word rules runs through the first two, which must agree. Special streams add
 * short, failing and overlong reads, so that results don't depend on how the data arrives.
 */
#include "ServerTestFixture.h"

#include <DataIO.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// Copies in the set's own order and sorts nothing itself. Expected lists must be written in byte
// order, as in "$", "'", "-", "don't", or equal sets compare as different.
Words Sorted(const WordSet& words) {
    return Words(words.begin(), words.end());
}

// A stream that hands out its data in pieces of at most chunkSize bytes and,
// after FailAfter, fails with failure once that many bytes are read.
class ChunkedStream : public BPositionIO {
public:
    ChunkedStream(std::string data, size_t chunkSize)
        : m_Data(std::move(data)), m_Chunk(chunkSize) {}

    // An offset at or past the end of the data has no effect: the stream then ends normally.
    // Without this call the offset is npos, which means the same.
    void FailAfter(size_t offset, status_t failure) {
        m_FailAfter = offset;
        m_Failure = failure;
    }

    // A read stops short at the failure offset, and the next one fails. With 16 bytes, pieces of 4
    // and a failure after 12, three reads succeed and the fourth returns the failure. At the true
    // end the amount is 0, the usual end of a stream.
    ssize_t Read(void* buffer, size_t size) override {
        const size_t end = std::min(m_Data.size(), m_FailAfter);
        if (m_Position >= end && m_Position < m_Data.size())
            return m_Failure;
        const size_t amount = std::min({size, m_Chunk, end - m_Position});
        memcpy(buffer, m_Data.data() + m_Position, amount);
        m_Position += amount;
        return ssize_t(amount);
    }
    ssize_t ReadAt(off_t, void*, size_t) override { return B_UNSUPPORTED; }
    ssize_t WriteAt(off_t, const void*, size_t) override { return B_UNSUPPORTED; }
    off_t Seek(off_t, uint32) override { return B_UNSUPPORTED; }
    off_t Position() const override { return off_t(m_Position); }

private:
    std::string m_Data;
    size_t m_Chunk;
    size_t m_Position = 0;
    size_t m_FailAfter = std::string::npos;
    status_t m_Failure = B_OK;
};

// A stream that claims to have read more than it was asked for.
class OverlongStream : public ChunkedStream {
public:
    OverlongStream() : ChunkedStream("", 1) {}
    // Leaves the buffer untouched; just the returned size is wrong.
    ssize_t Read(void*, size_t size) override { return ssize_t(size + 1); }
};

struct WordCase {
    std::string input;
    Words expected;
};

// The word rules, the same in every mode: none of these inputs holds '='.
const WordCase kWordRuleCases[] = {
    {"Hello, World! Hello.", {"hello", "world"}},
    {"U.S.A. ... e-mail's $19.95", {"$19.95", "e-mail's", "u.s.a"}},
    {std::string(50, 'x'), {std::string(50, 'x')}},
    {std::string(51, 'x') + " ok", {"ok"}},
    // Periods past the limit are trailing, so the word is still kept.
    {std::string(50, 'x') + "....", {std::string(50, 'x')}},
    {std::string(50, 'x') + ".y", {}},
    {"abc... abc", {"abc"}},
    {".abc", {".abc"}},
    {"...", {}},
    {"CAF\xC3\x89", {"caf\xC3\x89"}},
    {"\xC3\x89T\xC3\x89", {"\xC3\x89t\xC3\x89"}},
    {std::string("a\0b", 3), {"a", "b"}},
    {"a\tb_c", {"a", "b", "c"}},
    {"- $ ' don't", {"$", "'", "-", "don't"}},
    {"In 2002", {"2002", "in"}},
    {"<a@b.net> [c] (d) {e} /f|g~h^i+j*k#l%m&n;o:p?q!r\"s`t\x7Fu,v\\w",
     {"a", "b.net", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l",
      "m", "n",     "o", "p", "q", "r", "s", "t", "u", "v", "w"}},
    {"", {}},
    {" \r\n\t", {}},
};

} // namespace

class WordExtractionTest : public CWKAppTest {
protected:
    WordSet AddWords(const std::string& text) {
        WordSet words;
        m_App->AddWordsToSet(text.data(), uint32(text.size()), words);
        return words;
    }

    // Calls TokenizeWhole directly, so m_TokenizeMode plays no part. A wrong status is reported,
    // but the words are returned all the same for the caller to compare.
    WordSet Tokenize(BPositionIO& stream, status_t expected = B_OK) {
        WordSet words;
        EXPECT_EQ(m_App->TokenizeWhole(&stream, "Memory Buffer", words, m_ErrorText), expected);
        return words;
    }

    WordSet TokenizeText(const std::string& text) {
        BMemoryIO stream(text.data(), text.size());
        return Tokenize(stream);
    }
};

// The table fixes these rules: ASCII letters become lower case, bytes above 127 stay as they are
// and belong to words, trailing periods are cut but leading ones kept, and a word over 50 bytes is
// dropped whole, not shortened. The cut comes before the length check, so 50 letters and four
// periods still give a word.
TEST_F(WordExtractionTest, WordRulesCutTheSameWordsInMemoryAndFromAStream) {
    for (const WordCase& c : kWordRuleCases) {
        EXPECT_EQ(Sorted(AddWords(c.input)), c.expected) << "input: " << c.input;
        EXPECT_EQ(Sorted(TokenizeText(c.input)), c.expected) << "input: " << c.input;
    }
}

TEST_F(WordExtractionTest, AddWordsToSetReadsExactlyTheGivenLength) {
    const char text[] = "hello world";
    WordSet words;
    // The length ends the text, not a zero byte or a blank, and a null pointer is accepted with
    // length 0.
    m_App->AddWordsToSet(text, 5, words);
    m_App->AddWordsToSet(nullptr, 0, words);
    EXPECT_EQ(Sorted(words), Words{"hello"});
    // Words already in the set stay; the set only grows.
    m_App->AddWordsToSet("World HELLO", 11, words);
    EXPECT_EQ(Sorted(words), (Words{"hello", "world"}));
}

TEST_F(WordExtractionTest, ManyWordsSharingLongPrefixesAllArriveOnce) {
    // More distinct words than are gathered at once, many alike in their
    // first eight bytes, each twice.
    std::string text;
    WordSet generated;
    for (int round = 0; round < 2; round++) {
        // 7 shares no factor with 40000, so a round makes each number once. The product is odd
        // exactly when i is, so odd numbers follow "unsubscribe" and even ones "w": 20000 words
        // share their first eight bytes. The second round repeats all of them and must add
        // nothing.
        for (int i = 0; i < 40000; i++) {
            const std::string word = (i % 2 ? "unsubscribe" : "w") + std::to_string(i * 7 % 40000);
            text += word + (i % 3 ? " " : "\r\n");
            generated.insert(word);
        }
    }
    BMemoryIO stream(text.data(), text.size());
    EXPECT_EQ(Tokenize(stream), generated);

    // Into a set that already holds words, before and among the new ones.
    const WordSet earlier = {"a", "unsubscribe00", "w5", "\xC3\xA9"};
    WordSet expected = generated;
    expected.insert(earlier.begin(), earlier.end());
    WordSet words = earlier;
    m_App->AddWordsToSet(text.data(), uint32(text.size()), words);
    EXPECT_EQ(words, expected);
}

TEST_F(WordExtractionTest, WholeModeDecodesQuotedPrintableEscapes) {
    // Decoding comes before splitting and lower-casing: "=48=65llo" becomes "Hello", then "hello".
    // A '=' before one line end, in any of the four forms, joins the two sides; a second newline
    // still separates. A '=' that starts no escape is a separator, and so is a decoded one, which
    // isn't decoded again: "=3D41" gives "41", while "==41" gives "a".
    const WordCase cases[] = {
        {"=48=65llo", {"hello"}},
        {"soft=\r\nbreak", {"softbreak"}},
        {"soft=\nbreak", {"softbreak"}},
        {"soft=\n\rbreak", {"softbreak"}},
        {"soft=\rbreak", {"softbreak"}},
        {"one=\n\ntwo", {"one", "two"}},
        {"=3D", {}},
        {"=3D41", {"41"}},
        {"=4", {"4"}},
        {"=", {}},
        {"end=\r", {"end"}},
        {"=G1", {"g1"}},
        {"==41", {"a"}},
        {"=4=41", {"4a"}},
        {"=4\r\nx", {"4", "x"}},
        {"QUJD==\r\nREVG", {"qujd", "revg"}},
        {"caf=C3=A9 =E9t=E9", {"caf\xC3\xA9", "\xE9t\xE9"}},
        {"=5F=2E=2e", {}},
        {"a=00b", {"a", "b"}},
        {"x=2E=2E", {"x"}},
    };
    for (const WordCase& c : cases)
        EXPECT_EQ(Sorted(TokenizeText(c.input)), c.expected) << "input: " << c.input;
}

TEST_F(WordExtractionTest, AddWordsToSetDoesNotDecodeEscapes) {
    // In memory '=' is a plain separator, so the same text that a stream turns into "hello" and
    // "softbreak" falls into four words.
    EXPECT_EQ(Sorted(AddWords("=48=65llo soft=\r\nbreak")),
              (Words{"48", "65llo", "break", "soft"}));
}

TEST_F(WordExtractionTest, EscapesSplitBetweenReadsDecodeAsContiguousData) {
    const std::string pieces[] = {"=48=65llo", "soft=\r\nbreak", "soft=\n\rbreak", "==41", "=4=41",
                                  "=G1",       "x=\ry"};
    for (const std::string& piece : pieces) {
        const WordSet whole = TokenizeText(piece + " tail");
        // Data of exactly one 16384-byte read, then the escape: the escape
        // starts at every offset around the boundary.
        for (size_t shift = 0; shift <= piece.size(); shift++) {
            // With shift 2, for example, the first read ends in "=4" and the second starts with
            // "8=65llo". The blanks in front add no words, so the result must equal that of the
            // piece alone.
            const std::string data = std::string(16384 - shift, ' ') + piece + " tail";
            BMemoryIO stream(data.data(), data.size());
            EXPECT_EQ(Tokenize(stream), whole) << piece << " shifted by " << shift;
        }
        // Short reads split the escape after every one of its bytes.
        for (size_t chunk = 1; chunk <= 3; chunk++) {
            ChunkedStream stream(piece + " tail", chunk);
            EXPECT_EQ(Tokenize(stream), whole) << piece << " in reads of " << chunk;
        }
    }
}

TEST_F(WordExtractionTest, AFailingReadKeepsTheFinishedWordsAndDropsTheCurrentOne) {
    m_App->m_TokenizeMode = Whole;
    ChunkedStream stream("alpha beta gamma", 4);
    stream.FailAfter(12, B_IO_ERROR); // "alpha beta g" read, then the failure
    WordSet words;
    // The words found before the failure stay in the caller's set, so a set with words in it
    // doesn't mean success. The lone "g" is dropped because the rest of its word is unknown.
    EXPECT_EQ(m_App->GetWordsFromPositionIO(&stream, "/mail/1", words, m_ErrorText), B_IO_ERROR);
    EXPECT_STREQ(m_ErrorText, "TokenizeWhole: Error -2147483647 while reading \"/mail/1\"");
    EXPECT_EQ(Sorted(words), (Words{"alpha", "beta"}));
}

TEST_F(WordExtractionTest, AStreamThatReadsTooMuchIsAnError) {
    // A count above the requested size can't be used as a length, since it would reach past the
    // buffer; it is reported like a failed read.
    OverlongStream stream;
    Tokenize(stream, B_IO_ERROR);
    EXPECT_STREQ(m_ErrorText, "TokenizeWhole: Error -2147483647 while reading \"Memory Buffer\"");
}

TEST_F(WordExtractionTest, NoWordsAtAllIsReportedAsNoMessage) {
    EXPECT_EQ(B_ENOMSG, status_t(0x80007027));
    m_App->m_TokenizeMode = Whole;
    // Three ways to have no words: no data, escapes and marks that all separate, and a single word
    // over the limit of 50 bytes.
    const std::string inputs[] = {"", "=3D=20 ... ,;", std::string(60, 'a')};
    for (const std::string& input : inputs) {
        BMemoryIO stream(input.data(), input.size());
        WordSet words;
        EXPECT_EQ(m_App->GetWordsFromPositionIO(&stream, "Memory Buffer", words, m_ErrorText),
                  B_ENOMSG);
        EXPECT_STREQ(m_ErrorText, "No words were found in \"Memory Buffer\"");
        EXPECT_TRUE(words.empty());
    }
}

TEST_F(WordExtractionTest, WholeModeReadsFromTheCurrentPosition) {
    m_App->m_TokenizeMode = Whole;
    const std::string text = "skipped kept";
    BMemoryIO stream(text.data(), text.size());
    // Skips the 8 bytes of "skipped "; a rewind before reading would bring that word back.
    stream.Seek(8, SEEK_SET);
    WordSet words;
    EXPECT_EQ(m_App->GetWordsFromPositionIO(&stream, "Memory Buffer", words, m_ErrorText), B_OK);
    EXPECT_EQ(Sorted(words), Words{"kept"});
}

TEST_F(WordExtractionTest, EveryOtherModeReadsTheMessageByItsParts) {
    // "hello world" in base64: Whole reads the raw bytes, the other modes
    // the decoded body and, where the mode says so, the header.
    const std::string text = "Subject: greeting\nContent-Transfer-Encoding: base64\n\n"
                             "aGVsbG8gd29ybGQ=\n";
    const Words header = {"base64", "content-transfer-encoding", "greeting", "subject"};
    const Words headerAndBody = {
        "base64", "content-transfer-encoding", "greeting", "hello", "subject", "world"};
    struct Case {
        // A plain integer, so that 42, which is no mode, can stand in the same table; it must fail
        // and leave the set empty.
        int32 mode;
        status_t status;
        Words words;
    };
    const Case cases[] = {
        {Whole,
         B_OK,
         {"agvsbg8gd29ybgq", "base64", "content-transfer-encoding", "greeting", "subject"}},
        {PlainText, B_OK, {"hello", "world"}},
        {AnyText, B_OK, {"hello", "world"}},
        {AllParts, B_OK, {"hello", "world"}},
        {PlainTextAndHeader, B_OK, headerAndBody},
        {AnyTextAndHeader, B_OK, headerAndBody},
        {AllPartsAndHeader, B_OK, headerAndBody},
        {JustHeader, B_OK, header},
        {42, B_BAD_VALUE, {}},
    };
    for (const Case& c : cases) {
        m_App->m_TokenizeMode = TokenizeModes(c.mode);
        // A new stream for each mode, because reading starts at the current position and the round
        // before has moved it.
        BMemoryIO stream(text.data(), text.size());
        WordSet words;
        EXPECT_EQ(m_App->GetWordsFromPositionIO(&stream, "Memory Buffer", words, m_ErrorText),
                  c.status)
            << "mode " << c.mode << ": " << m_ErrorText;
        EXPECT_EQ(Sorted(words), c.words) << "mode " << c.mode;
    }

    // Parts that the mode leaves out give no words.
    const std::string html = "Subject: x\nContent-Type: text/html\n\n<p>Hello</p>\n";
    // The whole body is HTML and this mode also leaves out the header, so the message ends like an
    // empty one, with B_ENOMSG.
    m_App->m_TokenizeMode = PlainText;
    BMemoryIO stream(html.data(), html.size());
    WordSet words;
    EXPECT_EQ(m_App->GetWordsFromPositionIO(&stream, "Memory Buffer", words, m_ErrorText),
              B_ENOMSG);
    EXPECT_STREQ(m_ErrorText, "No words were found in \"Memory Buffer\"");
}

TEST_F(WordExtractionTest, ANullStreamIsAnErrorNotACrash) {
    WordSet words;
    EXPECT_EQ(m_App->TokenizeWhole(nullptr, nullptr, words, m_ErrorText), B_BAD_VALUE);
    EXPECT_GT(strlen(m_ErrorText), 0u);
}

TEST(TokenizeModeNames, FollowTheModeOrder) {
    const Words expected = {
        "Whole",    "PlainText",         "PlainTextAndHeader", "AnyText", "AnyTextAndHeader",
        "AllParts", "AllPartsAndHeader", "JustHeader"};
    // The names are looked up with the mode as index, so a mode inserted in the enumeration needs
    // its name at the same place. Comparing the full range also checks g_TokenizeModeCount.
    EXPECT_EQ(Words(g_TokenizeModeNames, g_TokenizeModeNames + g_TokenizeModeCount), expected);
    EXPECT_STREQ(g_TokenizeModeNames[JustHeader], "JustHeader");
}
