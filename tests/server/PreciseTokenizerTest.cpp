// The Precise profile's words: which header fields are read and under which
// tag, the case kept, short words left out, and HTML read as its text with
// its links.
#include "MarkupText.h"
#include "PartTokenizer.h"
#include "ServerTestFixture.h"
#include "TaggedHeaderFields.h"

#include <DataIO.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

} // namespace

// Runs the tokenizer over messages held in memory and checks the words it yields. The result is a
// set, so these tests see whether a word occurs, not how often or in what order; a word repeated
// in a message looks the same as one used once.
class PreciseTokenizerTest : public CWKAppTest {
protected:
    WordSet WordsOf(const std::string& text) {
        // The stream reads straight from the string's own storage, so text must stay alive and
        // unchanged until tokenizing is done.
        BMemoryIO stream(text.data(), text.size());
        WordSet words;
        // EXPECT rather than ASSERT, because ASSERT needs a function that returns void. After a
        // failure the test goes on with whatever words were gathered, so later messages about
        // missing words may only follow from this one.
        EXPECT_EQ(TokenizePreciseMessage(&stream, m_App->m_WordDelimiters, "m", words, m_ErrorText),
                  B_OK)
            << m_ErrorText;
        return words;
    }

    // A word in neither list goes unnoticed, so a test must name under absent what it wants kept
    // out. Words are compared with their tag and case: "Offer", "offer" and "subject:Offer" are
    // three different words.
    static void ExpectWords(const WordSet& words, const Words& present, const Words& absent) {
        for (const std::string& word : present)
            EXPECT_EQ(words.count(word), 1u) << "missing: " << word;
        for (const std::string& word : absent)
            EXPECT_EQ(words.count(word), 0u) << "unexpected: " << word;
    }
};

TEST_F(PreciseTokenizerTest, ReadsTheListedFieldsUnderTheirTagsAndNothingElseOfTheHeader) {
    // Reply-To shares the tag of From, and Cc that of To, which is why deals appears as from:deals
    // and carol as to:carol. The name origin.example stands only in the second Received line, so
    // finding it shows that repeated fields are read too.
    const std::string message = "From: Ann Seller <ann@shop.example>\n"
                                "Reply-To: deals@shop.example\n"
                                "To: bob@home.example\n"
                                "Cc: carol@home.example\n"
                                "Delivered-To: bob@mail.example\n"
                                "Subject: FREE Offer inside\n"
                                "Return-Path: <bounce@relay.example>\n"
                                "Received: from relay.example by mx.home.example\n"
                                "Received: from origin.example by relay.example\n"
                                "X-Mailer: MassMailer Pro\n"
                                "X-Spam-Level: shouting\n"
                                "Message-ID: <unique123@shop.example>\n"
                                "\n"
                                "Buy our Offer today\n";
    // "Offer" is expected both tagged and plain because it stands in the subject and in the body.
    // "FREE" stands in the subject alone, so its plain form must be absent: header words may not
    // leak into the body's words.
    ExpectWords(WordsOf(message),
                {"from:Ann",
                 "from:Seller",
                 "from:ann",
                 "from:shop.example",
                 "from:deals",
                 "to:bob",
                 "to:home.example",
                 "to:carol",
                 "delivered-to:mail.example",
                 "subject:FREE",
                 "subject:Offer",
                 "subject:inside",
                 "return-path:bounce",
                 "return-path:relay.example",
                 "received:relay.example",
                 "received:mx.home.example",
                 "received:origin.example",
                 "mailer:MassMailer",
                 "mailer:Pro",
                 "Buy",
                 "our",
                 "Offer",
                 "today"},
                {"From", "Subject", "from", "subject", "FREE", "shouting", "x-spam-level:shouting",
                 "unique123", "Ann", "free", "offer"});
}

TEST_F(PreciseTokenizerTest, KeepsCaseAndNumbersAndDropsWordsShorterThanThreeBytes) {
    // The lower limit applies to the word before its tag is added: "hi" has two bytes and is
    // dropped, although "subject:hi" has ten. The dollar sign counts as a byte of the word, so
    // "$100" stays with four and "$5" goes with two.
    const WordSet words = WordsOf("Subject: hi\n\nFREE free Free an ox the 2002 $100 $5\n");
    ExpectWords(words, {"FREE", "free", "Free", "the", "2002", "$100"},
                {"an", "ox", "$5", "subject:hi"});
}

TEST_F(PreciseTokenizerTest, ATagCountsTowardsTheLongestWord) {
    // "subject:" is 8 bytes: a word of 42 bytes fits the 50, one of 43 does not.
    const std::string fits(42, 'a');
    const std::string tooLong(43, 'b');
    // The b word stands in the subject and in the body. Tagged it comes to 8 + 43 = 51 bytes and
    // is dropped; untagged it has 43 and is kept, so the tag alone makes the difference.
    const WordSet words = WordsOf("Subject: " + fits + " " + tooLong + "\n\n" + tooLong + "\n");
    ExpectWords(words, {"subject:" + fits, tooLong}, {"subject:" + tooLong});
}

TEST_F(PreciseTokenizerTest, ReadsHtmlAsItsTextAndLinksAndDropsTheBoundary) {
    // The boundary text occurs in the header parameter and in the delimiter lines of the body, and
    // must yield no word from either. The part's own Content-Type line is read like a header
    // field, which gives content-type:html.
    const std::string message =
        "From: news@letter.example\n"
        "Content-Type: multipart/alternative; boundary=\"----=_NextPart_Zebra\"\n"
        "\n"
        "------=_NextPart_Zebra\n"
        "Content-Type: text/html; charset=us-ascii\n"
        "\n"
        "<html><head><style>td { font-family: arial }</style></head>\n"
        "<body bgcolor=\"#ffffff\"><font face=\"verdana\">Weekly news</font>\n"
        "<!-- a comment with hidden words --><a href=\"http://clicks.example/go\">Read"
        "</a> &amp; more <img src=banner.example/top.gif></body></html>\n"
        "------=_NextPart_Zebra--\n";
    ExpectWords(WordsOf(message),
                {"Weekly", "news", "Read", "more", "http", "clicks.example", "banner.example",
                 "top.gif", "content-type:multipart", "content-type:alternative",
                 "content-type:html", "content-type:us-ascii"},
                {"font", "face", "verdana", "bgcolor", "ffffff", "arial", "body", "hidden",
                 "comment", "href", "img", "NextPart", "Zebra", "content-type:NextPart",
                 "content-type:Zebra", "content-type:boundary"});
}

TEST(TaggedHeaderFieldsTest, FieldNamesMapToTagsWhateverTheirCase) {
    // "Subjec" and "Subjects" may not receive the subject tag: the whole name has to match, not
    // just a prefix.
    const struct {
        const char* name;
        const char* tag;
    } cases[] = {
        {"Subject", "subject:"},
        {"SUBJECT", "subject:"},
        {"from", "from:"},
        {"Reply-To", "from:"},
        {"Sender", "from:"},
        {"To", "to:"},
        {"cc", "to:"},
        {"Delivered-To", "delivered-to:"},
        {"Return-Path", "return-path:"},
        {"received", "received:"},
        {"Content-Type", "content-type:"},
        {"X-Mailer", "mailer:"},
        {"User-Agent", "mailer:"},
        {"X-Spam-Status", ""},
        {"Subjec", ""},
        {"Subjects", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeaderFieldTag(c.name), c.tag) << c.name;
}

TEST(TaggedHeaderFieldsTest, AContentTypeLosesItsBoundaryParameterOnly) {
    // A quoted boundary ends at its closing quote, so the semicolon in "a;b" does not cut it
    // short, and an unclosed quote takes the rest of the value. The semicolons around the
    // parameter stay, hence "; ;" in the first row.
    const struct {
        const char* name;
        const char* value;
        const char* text;
    } cases[] = {
        {"Content-Type", "multipart/mixed; boundary=\"a;b\"; charset=x",
         "multipart/mixed; ; charset=x"},
        {"Content-Type", "multipart/mixed; BOUNDARY=plain", "multipart/mixed; "},
        {"content-type", "multipart/mixed; boundary=\"never closed", "multipart/mixed; "},
        {"Content-Type", "text/plain; charset=utf-8", "text/plain; charset=utf-8"},
        {"Subject", "boundary=kept", "boundary=kept"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeaderFieldText(c.name, c.value), c.text) << c.value;
}

TEST(MarkupTextTest, KeepsTheTextAndLinksOfHtml) {
    // A tag turns into a space, so "bold" and "face" do not join into one word; a tag with a link
    // gives a space, the link and another space. A "<" followed by a space is plain text, but "<d"
    // opens a tag that, unclosed, swallows the rest. Named or numbered characters without an ASCII
    // equivalent, such as &copy; and &#8364;, become a space, while the oversized number stays as
    // written. The data-href row shows that an attribute's full name must match.
    const struct {
        const char* html;
        const char* text;
    } cases[] = {
        {"<b>bold</b>face", " bold face"},
        {"a < b and c<d", "a < b and c "},
        {"x<!-- <b>hidden</b> -->y", "x y"},
        {"x<STYLE>p {color: red}</Style>y<script>var z;</SCRIPT >w", "x y w"},
        {"&amp;&lt;&gt;&quot;&apos;&nbsp;&#65;&#x42;&#X43;&copy;&#8364;", "&<>\"' ABC  "},
        {"fish &chips; & more", "fish   & more"},
        {"&#99999999999;x", "&#99999999999;x"},
        {"<a href='http://one.example'>1</a>", " http://one.example 1 "},
        {"<a href=two.example/x target=_top>2</a>", " two.example/x 2 "},
        {"<img data-href=\"no.example\" src=\"yes.example\">", " yes.example "},
        {"<a HREF=\"up.example\">", " up.example "},
        {"text <unclosed tag goes to the end", "text  "},
        {"<", "<"},
        {"&", "&"},
    };
    // A failed row does not stop the loop, so one run reports all the rows that differ, each with
    // its input.
    for (const auto& c : cases)
        EXPECT_EQ(MarkupText(c.html), c.text) << c.html;
}
