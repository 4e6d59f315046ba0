// Messages of the plainest form are read from their bytes, not through the
// mail kit: in every mode that reads parts that must give exactly what the
// mail kit's walk gives (words, status, error text, where the stream is
// left), on the synthetic corpus and on messages at the edges of that form,
// and a message that is not of that form must be left to the mail kit.
#include "MailCorpus.h"
#include "PartTokenizer.h"
#include "ServerTestFixture.h"
#include "SimpleTextMessage.h"

#include <DataIO.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// ExpectSameReadings goes through this list, and each entry also serves as an index into
// g_TokenizeModeNames, so a mode added here needs a name there.
const TokenizeModes kPartModes[] = {PlainText, PlainTextAndHeader, AnyText,   AnyTextAndHeader,
                                    AllParts,  AllPartsAndHeader,  JustHeader};

// What one reading of a message leaves.
struct Reading {
    status_t status;
    WordSet words;
    std::string errorText;
    // Compared as well, because a reading that works on the bytes directly can find the right
    // words and still leave the stream somewhere else than the mail kit does.
    off_t position;
};

} // namespace

// Each check is a pair of readings of the same text that differ only in PartReaders: MailKitOnly
// sets the standard and AnyFitting must match it. Each reading gets a new stream, so neither one
// starts where the other stopped.
class SimpleMessageReadingTest : public CWKAppTest {
protected:
    // The stream works on the bytes of text itself, so text has to outlive it. It is given the
    // size, so a NUL inside a message does not cut the message short.
    Reading Read(const std::string& text, TokenizeModes mode, PartReaders readers) {
        BMemoryIO stream(text.data(), text.size());
        Reading reading;
        // The buffer belongs to the fixture and is shared by the readings. Without the reset, text
        // left by one reading could be taken for the error text of the next.
        m_ErrorText[0] = '\0';
        reading.status = TokenizeMessageParts(&stream, mode, m_App->m_WordDelimiters, "m",
                                              reading.words, m_ErrorText, readers);
        // Copied into a string, since the next reading writes to the same buffer.
        reading.errorText = m_ErrorText;
        reading.position = stream.Position();
        return reading;
    }

    // TokenizePreciseMessage takes no mode. Otherwise the steps are those of Read, and the two
    // have to stay alike so that ExpectSame gets the same four results from both.
    Reading ReadPrecise(const std::string& text, PartReaders readers) {
        BMemoryIO stream(text.data(), text.size());
        Reading reading;
        m_ErrorText[0] = '\0';
        reading.status = TokenizePreciseMessage(&stream, m_App->m_WordDelimiters, "m",
                                                reading.words, m_ErrorText, readers);
        reading.errorText = m_ErrorText;
        reading.position = stream.Position();
        return reading;
    }

    // EXPECT rather than ASSERT, so that a mismatch in one result does not hide what happened to
    // the other three.
    static void ExpectSame(const Reading& any, const Reading& mailKit, const std::string& where) {
        EXPECT_EQ(any.status, mailKit.status) << where;
        EXPECT_EQ(any.words, mailKit.words) << where;
        EXPECT_EQ(any.errorText, mailKit.errorText) << where;
        EXPECT_EQ(any.position, mailKit.position) << where;
    }

    // Both readings of text agree in every mode and in the Precise profile.
    void ExpectSameReadings(const std::string& text, const std::string& label) {
        ExpectSame(ReadPrecise(text, PartReaders::AnyFitting),
                   ReadPrecise(text, PartReaders::MailKitOnly), label + " in the Precise profile");
        for (const TokenizeModes mode : kPartModes) {
            const Reading mailKit = Read(text, mode, PartReaders::MailKitOnly);
            const Reading any = Read(text, mode, PartReaders::AnyFitting);
            ExpectSame(any, mailKit, label + " in mode " + g_TokenizeModeNames[mode]);
        }
    }
};

TEST_F(SimpleMessageReadingTest, TheSyntheticCorpusReadsAsTheMailKitReadsIt) {
    constexpr uint64_t kMessages = 1500;
    // Guards against a test that proves nothing: if Recognize refused the whole corpus, both sides
    // of each comparison would be mail kit readings and agree trivially. Of the 1500 messages more
    // than 150 have to be recognized.
    size_t recognized = 0;
    // The remainder of the seed picks the generator: 0 gives GenerateMail, 1 gives
    // GenerateLabelledMail with true and 2 the same with false, so 500 messages of each kind are
    // read.
    for (uint64_t seed = 0; seed < kMessages; seed++) {
        // Plain mail, and spam and genuine mail with words of their own.
        const std::string mail = seed % 3 == 0
                                     ? mail_corpus::GenerateMail(seed)
                                     : mail_corpus::GenerateLabelledMail(seed, seed % 3 == 1);
        if (SimpleTextMessage().Recognize(mail, false))
            recognized++;
        ExpectSameReadings(mail, "message " + std::to_string(seed));
    }
    // Nearly half of the corpus is plain text, 8-bit or quoted-printable;
    // encoded words in the subjects and addresses leave about a fifth of the
    // corpus to the fast reading.
    EXPECT_GT(recognized, kMessages / 10);
}

// Comparing readings alone would not notice that the fast reading refuses a message it should
// take, since the mail kit would then read it on both sides. So each case also states the verdict
// expected from Recognize.
TEST_F(SimpleMessageReadingTest, MessagesAtTheEdgesOfThePlainestFormReadAsTheMailKitReadsThem) {
    struct Case {
        const char* label;
        // A std::string, not a C string, so that the case with a NUL in its body keeps the bytes
        // behind it. That literal needs its s suffix, or the text would end at the NUL.
        std::string text;
        bool recognized;
    };
    // Several entries are near pairs that mark the border: a folded Subject is accepted but a
    // folded Content-Type is not, =C3=A9 is accepted but =c3=a9 is not, and a soft break may stand
    // right before the line end but not before a space. In a new entry, remember that a \x escape
    // takes in all hex digits that follow it, so a byte before a letter from a to f needs the
    // literal split there.
    const Case cases[] = {
        {"folded fields, LF line ends",
         "From: Ann <ann@example.org>\nSubject: a long\n\tfolded subject\n   line\nTo: "
         "b@example.net,\n"
         " c@example.net\n\nBody text here.\n",
         true},
        {"no content fields, CR LF", "From: a@example.org\r\nSubject: hello\r\n\r\nWorld\r\n",
         true},
        {"ISO-8859-1 bytes in the body",
         "From: a@example.org\nContent-Type: text/plain; charset=ISO-8859-1\n\ncaf\xE9 na\xEFve\n",
         true},
        {"UTF-8 and stray bytes in the body",
         "From: a@example.org\nContent-Type: TEXT/Plain;charset=\"utf-8\"\n"
         "Content-Transfer-Encoding: 8BIT\n\nm\xC3\xBCnchen \x80\x93 \xFF caf\xC3\n",
         true},
        {"US-ASCII, 7bit",
         "From: a\nContent-Type: text/plain; charset=us-ascii\n"
         "Content-Transfer-Encoding:  7bit \n\nplain words\n",
         true},
        {"Windows-1252 quotes",
         "From: a\nContent-Type: text/plain; charset=windows-1252\n\n\x93quoted\x94\n", true},
        {"an empty body", "From: a@example.org\nSubject: only a header\n\n", true},
        {"NUL, lone CR and control bytes in the body",
         "From: a\n\nnul\0byte lone\rcr bell\x07here\n"s, true},
        {"an empty field value and trailing whitespace", "X-Empty:\nSubject: spaced   \n\nbody\n",
         true},
        {"no empty line after the header", "From: a@example.org\nSubject: never ends\n", false},
        {"an encoded word", "From: a\nSubject: =?UTF-8?Q?M=C3=BCnchen?=\n\nbody\n", false},
        {"an 8-bit header byte", "From: a\nSubject: caf\xE9\n\nbody\n", false},
        {"text/html", "From: a\nContent-Type: text/html\n\n<b>bold</b>\n", false},
        {"a set converted by iconv",
         "From: a\nContent-Type: text/plain; charset=koi8-r\n\n\xF0\xD2\xC9\xD7\xC5\xD4\n", false},
        {"another parameter", "From: a\nContent-Type: text/plain; format=flowed\n\nbody\n", false},
        {"quoted-printable, LF soft breaks",
         "From: a\nContent-Transfer-Encoding: quoted-printable\n\ncaf=C3=A9 soft=\nbreak "
         "a=3Db=20c\n",
         true},
        {"quoted-printable, CR LF soft breaks and ISO-8859-1",
         "From: a\r\nContent-Type: text/plain; charset=iso-8859-1\r\nContent-Transfer-Encoding: "
         "Quoted-Printable\r\n\r\nna=EFve soft=\r\nbreak=0D=0Anext =E9t=E9=\r\n",
         true},
        {"quoted-printable, lower-case hex",
         "From: a\nContent-Transfer-Encoding: quoted-printable\n\ncaf=c3=a9\n", false},
        {"quoted-printable, a space after a soft break",
         "From: a\nContent-Transfer-Encoding: quoted-printable\n\nsoft= \nbreak\n", false},
        {"quoted-printable, a lone equals sign",
         "From: a\nContent-Transfer-Encoding: quoted-printable\n\na = b =XY c\n", false},
        {"quoted-printable, an equals sign at the end",
         "From: a\nContent-Transfer-Encoding: quoted-printable\n\nends=", false},
        {"base64", "From: a\nContent-Transfer-Encoding: base64\n\naGVsbG8gd29ybGQ=\n", false},
        {"two content types",
         "From: a\nContent-Type: text/plain\nContent-Type: text/html\n\n<i>x</i>\n", false},
        {"a folded content type", "From: a\nContent-Type: text/plain;\n charset=utf-8\n\nbody\n",
         false},
        {"a space before the colon", "From: a\nSubject : spaced\n\nbody\n", false},
        {"an mbox From line", "From a@example.org Mon Jan  1 00:00:00 2024\nSubject: x\n\nbody\n",
         false},
        {"a fold before any field", " folded\nFrom: a\n\nbody\n", false},
        {"a blank fold", "From: a\n \t\nSubject: x\n\nbody\n", false},
        {"a line without a colon", "From: a\nnot a field\n\nbody\n", false},
        {"an empty line first", "\nFrom: a\n\nbody\n", false},
        {"multipart",
         "From: a\nContent-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: "
         "text/plain\n\ninner\n--b--\n",
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SimpleTextMessage().Recognize(c.text, false), c.recognized) << c.label;
        // Refused messages are compared too: trying the fast form first must not change what the
        // mail kit then makes of them.
        ExpectSameReadings(c.text, c.label);
    }
}

// The seeds of the fuzzers that read messages, each with and without the
// first byte that picks a fuzzer's mode.
TEST_F(SimpleMessageReadingTest, TheFuzzersSeedsReadAsTheMailKitReadsThem) {
    size_t seeds = 0;
    for (const char* fuzzer : {"fuzz_tokenizer", "fuzz_mail_parser", "fuzz_evaluation"}) {
        const std::filesystem::path folder = std::filesystem::path(FUZZ_CORPUS_DIR) / fuzzer;
        // The order of a directory walk is unspecified, so failures are told apart by the path in
        // the label. A folder that does not exist makes the iterator throw, which fails the test.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string text = testing_support::ReadWholeFile(entry.path().string());
            ExpectSameReadings(text, entry.path().string());
            // substr(1) throws on an empty string, hence the check. A seed of one byte passes it
            // and is compared as an empty message.
            if (!text.empty())
                ExpectSameReadings(text.substr(1), entry.path().string() + " after its first byte");
            seeds++;
        }
    }
    // Counts files, not readings, over the three folders together, so that emptied folders do not
    // let the test pass without comparing anything.
    EXPECT_GT(seeds, 30u);
}
