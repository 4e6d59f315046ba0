/*
 * Builds whole e-mail messages as strings, with every choice taken from one generator started from
 * the seed. Mail draws the paragraphs first, then a layout, then the header, and passes the same
 * text through the encoders that the layout needs. A Flavour goes along to the words and the HTML
 * and decides how spam and genuine mail differ. The Random object is passed by reference, so each
 * draw moves all later ones: adding, removing or reordering a draw, or resizing a table, changes
 * the messages that a seed gives.
 */
#include "MailCorpus.h"

#include <cstdio>
#include <span>

namespace mail_corpus {

namespace {

// splitmix64: small, fast, and the same sequence on every platform (the
// standard library's distributions are not).
class Random {
public:
    // Every seed is usable, 0 included, because Next advances the state before it mixes it.
    explicit Random(uint64_t seed) : m_State(seed) {}

    // The state itself only grows by a constant, wrapping at 64 bits; the shifts and
    // multiplications work on a copy. This is why neighbouring seeds, as GenerateCorpus uses them,
    // still give unlike messages.
    uint64_t Next() {
        uint64_t z = (m_State += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number from low to high, both included.
    size_t Between(size_t low, size_t high) { return low + size_t(Next() % (high - low + 1)); }
    // Makes one draw whatever the chance; 0 is never true and 100 always is.
    bool Percent(unsigned chance) { return Next() % 100 < chance; }
    // The table's length is part of the draw, so a new entry changes what existing seeds pick. An
    // entry listed twice would come up twice as often.
    template <typename T, size_t N> const T& Pick(const T (&items)[N]) { return items[Next() % N]; }

private:
    // The whole state of the generator: a copy of the object would repeat the same draws.
    uint64_t m_State;
};

// Common to all kinds of mail. These words also serve as link paths, link texts and attachment
// names, so an entry has to be fit for those places too.
const char* const kWords[] = {
    "the",     "of",       "and",      "to",       "a",        "in",       "is",       "that",
    "for",     "it",       "as",       "was",      "with",     "be",       "by",       "on",
    "not",     "he",       "I",        "this",     "are",      "or",       "his",      "from",
    "at",      "which",    "but",      "have",     "an",       "had",      "they",     "you",
    "were",    "their",    "one",      "all",      "we",       "can",      "her",      "has",
    "there",   "been",     "if",       "more",     "when",     "will",     "would",    "who",
    "so",      "no",       "meeting",  "project",  "schedule", "report",   "attached", "please",
    "review",  "thanks",   "regards",  "tomorrow", "Monday",   "Friday",   "budget",   "draft",
    "version", "server",   "database", "release",  "build",    "test",     "results",  "question",
    "answer",  "customer", "invoice",  "payment",  "account",  "order",    "shipping", "address",
    "phone",   "number",   "office",   "team",     "manager",  "company",  "market",   "price",
    "product", "service",  "support",  "update",   "install",  "software", "computer", "network",
    "e-mail",  "message",  "list",     "weekend",  "family",   "dinner",   "holiday",  "travel",
    "flight",  "hotel",    "weather",  "garden",   "book",     "music",    "picture",  "photo",
    "don't",   "isn't",    "it's",     "we'll",    "U.S.A.",   "etc.",     "i.e.",     "kernel",
    "patch",   "compiler", "library",  "function", "variable", "memory",
};

// An entry may hold punctuation, but the texts go into HTML unescaped, so none may contain <, > or
// &.
const char* const kSpamWords[] = {
    "FREE",       "offer",        "winner",    "credit",  "mortgage",  "click",  "unsubscribe",
    "guaranteed", "$19.95",       "100%",      "limited", "cash",      "bonus",  "casino",
    "loan",       "refinance",    "pills",     "cheap",   "discount",  "URGENT", "million",
    "investment", "opportunity",  "act",       "now",     "risk-free", "lowest", "rates",
    "approved",   "satisfaction", "exclusive", "deal",    "$$$",       "!!!",    "prize",
};

// The business of genuine mail, which spam does not talk about.
const char* const kGenuineWords[] = {
    "agenda",    "minutes",   "colleague", "deadline", "spreadsheet", "repository", "commit",
    "lunch",     "slides",    "feedback",  "proposal", "quarterly",   "thesis",     "lecture",
    "seminar",   "recipe",    "birthday",  "cheers",   "sprint",      "backlog",    "regression",
    "workshop",  "agreed",    "notes",     "kids",     "grandma",     "rehearsal",  "chapter",
    "benchmark", "changelog", "reviewer",  "standup",  "offsite",     "carpool",    "hiking",
};

// UTF-8 words, for the 8-bit text of the bodies and the encoded subjects.
const char* const kEightBitWords[] = {
    "caf\xC3\xA9",
    "na\xC3\xAFve",
    "M\xC3\xBCller",
    "Gr\xC3\xBC\xC3\x9F"
    "e",
    "se\xC3\xB1or",
    "d\xC3\xA9j\xC3\xA0",
    "\xE2\x82\xAC"
    "100",
    "Z\xC3\xBCrich",
    "fa\xC3\xA7"
    "ade",
    "r\xC3\xA9sum\xC3\xA9",
    "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
};

const char* const kFirstNames[] = {"Alice", "Bob",   "Carol", "Dave", "Erin",    "Frank",
                                   "Grace", "Heidi", "Ivan",  "Judy", "Mallory", "Oscar"};
const char* const kLastNames[] = {"Smith",  "Jones",  "Miller", "Brown", "Garcia",
                                  "Wilson", "Taylor", "Clark",  "Lewis", "Walker"};
const char* const kDomains[] = {"example.com",      "example.net",       "example.org",
                                "mail.example.de",  "lists.example.edu", "shop.example.biz",
                                "news.example.info"};
const char* const kMailers[] = {"Microsoft Outlook Express 6.00.2800.1106", "Mutt/1.4i",
                                "Pine 4.44", "Mozilla/5.0 Thunderbird", "QUALCOMM Eudora 5.1"};
const char* const kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// What sets a kind of message apart: spam ends sentences with "!" and uses
// loud HTML; a fifth of the words come from the kind's own words, if any.
// A vocabulary other than 0 gives every dictionary word a suffix of letters
// of its own, so that each vocabulary has words no other one has.
struct Flavour {
    bool spam;
    // Refers to one of the static tables and owns nothing. When it is empty, Word skips the draw
    // for own words altogether.
    std::span<const char* const> ownWords;
    unsigned vocabulary = 0;
};

// These stay at vocabulary 0; GenerateLabelledMail sets another one on a copy.
const Flavour kSpam{true, kSpamWords};
const Flavour kGenuine{false, kGenuineWords};
// GenerateMail's genuine mail, which has only the common words.
const Flavour kPlainGenuine{false, {}};

struct AttachmentType {
    const char* type;
    const char* extension;
};
const AttachmentType kAttachmentTypes[] = {{"application/pdf", "pdf"},
                                           {"image/jpeg", "jpg"},
                                           {"application/zip", "zip"},
                                           {"application/msword", "doc"},
                                           {"image/gif", "gif"}};

const char kHexDigits[] = "0123456789ABCDEF";
const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Shared by both body encodings. As a multiple of 4 it lets base64 lines end exactly on a group:
// 19 groups of 4 characters hold 57 bytes.
constexpr size_t kEncodedLineLength = 76;

// The result is cut without notice at 511 characters, so callers join paragraphs and encoded
// bodies outside the call. A std::string has to be passed as c_str(), since the values go straight
// to snprintf.
std::string Format(const char* format, auto... values) {
    char text[512];
    snprintf(text, sizeof text, format, values...);
    return text;
}

std::string HexString(Random& random, size_t length) {
    std::string text;
    for (size_t i = 0; i < length; i++)
        text += kHexDigits[random.Next() % 16];
    return text;
}

// Takes three bytes at a time as a 24-bit group and writes it as four 6-bit digits. The single
// byte 0x4D gives the group 0x4D0000, whose first digits are 19 and 16, hence "TQ==". Empty input
// gives an empty string.
std::string Base64(const std::string& bytes) {
    std::string encoded;
    size_t lineLength = 0;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t available = bytes.size() - i;
        // The step through uint8_t keeps a byte above 127 from being sign-extended over the rest
        // of the group where char is signed.
        uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
        if (available > 1)
            group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (available > 2)
            group |= uint8_t(bytes[i + 2]);
        // Available bytes fill one digit more than their number: one byte gives two digits and two
        // "=", two bytes give three digits and one "=".
        for (size_t k = 0; k < 4; k++)
            encoded += k <= available ? kBase64Alphabet[(group >> (18 - 6 * k)) & 63] : '=';
        lineLength += 4;
        if (lineLength >= kEncodedLineLength) {
            encoded += "\r\n";
            lineLength = 0;
        }
    }
    // A full last line already has its line end from the loop; only a shorter one still needs it.
    if (lineLength > 0)
        encoded += "\r\n";
    return encoded;
}

// Quoted-printable with soft line breaks: every line of text (CR LF
// separated) becomes encoded lines of at most 76 characters.
std::string QuotedPrintable(const std::string& text) {
    std::string encoded;
    size_t lineLength = 0;
    for (size_t i = 0; i < text.size(); i++) {
        const uint8_t byte = uint8_t(text[i]);
        // Only the pair CR LF counts as a line break. A CR or LF on its own falls through and is
        // written as =0D or =0A.
        if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            encoded += "\r\n";
            lineLength = 0;
            i++;
            continue;
        }
        // A space before a line end is written as =20, because trailing spaces may be lost in
        // transport and a decoder drops them.
        const bool atLineEnd = i + 1 == text.size() || text[i + 1] == '\r';
        const bool literal =
            (byte >= 33 && byte <= 126 && byte != '=') || (byte == ' ' && !atLineEnd);
        const size_t width = literal ? 1 : 3;
        // The limit is 75 so that the "=" of a soft break still fits as the 76th character. At
        // length 72 an escape of three fits; at 73 it would reach 76, so the line is broken first.
        // An escape is thus never split.
        if (lineLength + width > kEncodedLineLength - 1) {
            encoded += "=\r\n";
            lineLength = 0;
        }
        if (literal) {
            encoded += char(byte);
        } else {
            encoded += '=';
            encoded += kHexDigits[byte >> 4];
            encoded += kHexDigits[byte & 15];
        }
        lineLength += width;
    }
    return encoded;
}

// An encoded-word of the B or the Q kind.
std::string EncodedWord(Random& random, const std::string& text) {
    if (random.Percent(50)) {
        std::string encoded = Base64(text);
        encoded.erase(encoded.find_last_not_of("\r\n") + 1);
        return "=?UTF-8?B?" + encoded + "?=";
    }
    // In the Q form a space is written as "_", so a real underscore has to be escaped, as =5F. "="
    // and "?" are escaped too because they delimit the encoded word.
    std::string encoded;
    for (char c : text) {
        const uint8_t byte = uint8_t(c);
        if (byte == ' ')
            encoded += '_';
        else if (byte < 0x80 && byte != '=' && byte != '?' && byte != '_')
            encoded += c;
        else
            encoded += Format("=%02X", unsigned(byte));
    }
    return "=?UTF-8?Q?" + encoded + "?=";
}

// "q" and the vocabulary's number in letters: "qb", "qc", ... "qba".
std::string VocabularySuffix(unsigned vocabulary) {
    // Base 26 with "a" as zero. The remainders come lowest digit first, so each goes in at the
    // front: 27 gives "b", then "b" again, hence "qbb". Vocabulary 0 skips the loop and adds
    // nothing, which leaves the dictionary words as they are.
    std::string letters;
    for (; vocabulary > 0; vocabulary /= 26)
        letters.insert(letters.begin(), char('a' + vocabulary % 26));
    return letters.empty() ? "" : "q" + letters;
}

// The suffix follows the whole entry, punctuation included: in vocabulary 1 "meeting" becomes
// "meetingqb" and "etc." becomes "etc.qb".
std::string DictionaryWord(const char* word, const Flavour& flavour) {
    return word + VocabularySuffix(flavour.vocabulary);
}

// The tests run in order, so the shares are of what the earlier ones leave: 6% for 8-bit words
// where allowed, then 20% for the kind's own words. A test that does not apply makes no draw, so
// two flavours given the same seed soon drift apart.
std::string Word(Random& random, const Flavour& flavour, bool eightBit) {
    if (eightBit && random.Percent(6))
        return DictionaryWord(random.Pick(kEightBitWords), flavour);
    if (!flavour.ownWords.empty() && random.Percent(20))
        return DictionaryWord(flavour.ownWords[random.Next() % flavour.ownWords.size()], flavour);
    // Of the remaining words 2% are numbers, 1% links and 1% addresses; the other 96% come from
    // the common table. Numbers, links and addresses get no vocabulary suffix and so are shared by
    // all vocabularies.
    const unsigned kind = unsigned(random.Next() % 100);
    if (kind < 2)
        return Format("%zu", random.Between(1, 99999));
    if (kind < 3) {
        // Named variables fix the order of the draws; only the last one may stand inside the call.
        const char* domain = random.Pick(kDomains);
        const char* path = random.Pick(kWords);
        return Format("http://www.%s/%s?id=%zu", domain, path, random.Between(100, 99999));
    }
    if (kind < 4) {
        const char* name = random.Pick(kFirstNames);
        return Format("%s@%s", name, random.Pick(kDomains));
    }
    return DictionaryWord(random.Pick(kWords), flavour);
}

std::string Sentence(Random& random, const Flavour& flavour, bool eightBit) {
    std::string sentence;
    const size_t count = random.Between(4, 18);
    for (size_t i = 0; i < count; i++) {
        std::string word = Word(random, flavour, eightBit);
        // Only an ASCII small letter is changed, so the first byte of a UTF-8 character stays
        // whole. Reading word[0] relies on Word never returning an empty string.
        if (i == 0 && word[0] >= 'a' && word[0] <= 'z')
            word[0] = char(word[0] - 'a' + 'A');
        if (i > 0)
            sentence += random.Percent(8) ? ", " : " ";
        sentence += word;
    }
    // The end mark is one byte in each case, which Subject relies on when it removes it.
    sentence += random.Percent(10) ? (flavour.spam ? "!" : "?") : ".";
    return sentence;
}

// Paragraphs, each one long line, separated by empty lines.
std::vector<std::string> Paragraphs(Random& random, const Flavour& flavour, bool eightBit) {
    // There is at least one paragraph with at least one sentence, so no message has an empty text.
    // The paragraphs hold no line breaks; those are added by PlainText and Html.
    std::vector<std::string> paragraphs(random.Between(1, 10));
    for (std::string& paragraph : paragraphs) {
        const size_t sentences = random.Between(1, 6);
        for (size_t i = 0; i < sentences; i++)
            paragraph += (i > 0 ? " " : "") + Sentence(random, flavour, eightBit);
    }
    return paragraphs;
}

std::string PlainText(const std::vector<std::string>& paragraphs) {
    std::string text;
    for (const std::string& paragraph : paragraphs)
        text += paragraph + "\r\n\r\n";
    return text;
}

// Wraps the same paragraphs that the plain part shows. Only the markup is drawn here.
std::string Html(Random& random, const std::vector<std::string>& paragraphs,
                 const Flavour& flavour) {
    std::string html = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                       "charset=utf-8\"></head>\r\n<body bgcolor=\"#FFFFFF\">\r\n";
    for (const std::string& paragraph : paragraphs) {
        // The flavour is tested first, so genuine mail makes no draw here.
        if (flavour.spam && random.Percent(40))
            html += Format("<font face=\"Arial\" color=\"#FF0000\" size=\"%zu\"><b>",
                           random.Between(2, 5)) +
                    paragraph + "</b></font><br>\r\n";
        else
            html += "<p style=\"margin: 0; font-family: Verdana\">" + paragraph + "</p>\r\n";
        // About a quarter of the paragraphs, in either kind of mail, are followed by a link.
        if (random.Percent(25)) {
            const char* domain = random.Pick(kDomains);
            const char* path = random.Pick(kWords);
            html += Format("<a href=\"http://www.%s/%s\">%s</a>&nbsp;&nbsp;<br>\r\n", domain, path,
                           random.Pick(kWords));
        }
    }
    return html + "</body></html>\r\n";
}

std::string Date(Random& random) {
    const char* weekday = random.Pick(kWeekdays);
    // Stopping at 28 keeps the day valid in every month.
    const size_t day = random.Between(1, 28);
    const char* month = random.Pick(kMonths);
    const size_t year = random.Between(2001, 2004);
    const size_t hour = random.Between(0, 23);
    const size_t minute = random.Between(0, 59);
    const size_t second = random.Between(0, 59);
    // Whole hours from -0500 to +0700. The format's sign and zero padding give the four digits: a
    // draw of 0 prints as -0500, a draw of 5 as +0000.
    const int zone = int(random.Between(0, 12)) * 100 - 500;
    return Format("%s, %02zu %s %zu %02zu:%02zu:%02zu %+05d", weekday, day, month, year, hour,
                  minute, second, zone);
}

std::string Address(Random& random) {
    const char* first = random.Pick(kFirstNames);
    const char* last = random.Pick(kLastNames);
    return Format("\"%s %s\" <%s.%s@%s>", first, last, first, last, random.Pick(kDomains));
}

// The parts are drawn one by one because a single Format call uses them all.
std::string Received(Random& random) {
    const char* from = random.Pick(kDomains);
    const size_t host = random.Between(1, 9);
    const size_t reverseHost = random.Between(1, 9);
    const size_t network = random.Between(0, 255);
    const size_t subnet = random.Between(0, 255);
    const size_t machine = random.Between(1, 254);
    const char* by = random.Pick(kDomains);
    const std::string id = HexString(random, 10);
    const char* recipient = random.Pick(kFirstNames);
    const char* recipientDomain = random.Pick(kDomains);
    // The line is folded: the continuation lines begin with a tab, which makes them part of the
    // same header field. It ends after "; ", where the date follows.
    const std::string line = Format("Received: from mail%zu.%s (mail%zu.%s [10.%zu.%zu.%zu])\r\n"
                                    "\tby mx.%s (Postfix) with ESMTP id %s\r\n\tfor <%s@%s>; ",
                                    host, from, reverseHost, from, network, subnet, machine, by,
                                    id.c_str(), recipient, recipientDomain);
    return line + Date(random) + "\r\n";
}

// Built from an ordinary sentence, so the subject shares the flavour's words and its vocabulary
// with the body.
std::string Subject(Random& random, const Flavour& flavour) {
    std::string subject = Sentence(random, flavour, true);
    subject.pop_back();
    // The limit counts bytes and applies before EncodedWord makes the text longer.
    if (subject.size() > 70)
        subject.resize(70);
    if (random.Percent(30))
        return EncodedWord(random, subject);
    return subject;
}

// contentHeaders must end each of its lines with CR LF; the empty line that closes the header is
// added here. The body can then be appended directly.
std::string Header(Random& random, const Flavour& flavour, const std::string& contentHeaders) {
    const char* sender = random.Pick(kFirstNames);
    std::string header = Format("Return-Path: <%s@%s>\r\n", sender, random.Pick(kDomains));
    const size_t hops = random.Between(2, 6);
    for (size_t i = 0; i < hops; i++)
        header += Received(random);
    const std::string id = HexString(random, 12);
    const std::string idTail = HexString(random, 6);
    header +=
        Format("Message-ID: <%s.%s@%s>\r\n", id.c_str(), idTail.c_str(), random.Pick(kDomains));
    header += "Date: " + Date(random) + "\r\n";
    header += "From: " + Address(random) + "\r\n";
    header += "To: " + Address(random) + "\r\n";
    header += "Subject: " + Subject(random, flavour) + "\r\n";
    header += "MIME-Version: 1.0\r\n";
    header += Format("X-Mailer: %s\r\n", random.Pick(kMailers));
    return header + contentHeaders + "\r\n";
}

// Neither body encoding can produce "=_": quoted-printable follows "=" with a hex digit or a line
// end, and base64 has no underscore. An encoded part therefore cannot contain its own delimiter.
std::string Boundary(Random& random) {
    const std::string first = HexString(random, 4);
    return "----=_NextPart_000_" + first + "_" + HexString(random, 8);
}

// The empty line after the two headers separates them from the body, which has to be plain UTF-8
// text, not yet encoded.
std::string TextPart(const char* type, const std::string& body) {
    return Format("Content-Type: %s; charset=\"utf-8\"\r\n"
                  "Content-Transfer-Encoding: quoted-printable\r\n\r\n",
                  type) +
           QuotedPrintable(body);
}

// The plain part comes before the HTML one, as readers take the last form they can show. The
// delimiter with "--" after it closes the list. Html alone draws here, so the open order of
// evaluation does not matter.
std::string Alternative(Random& random, const std::vector<std::string>& paragraphs,
                        const Flavour& flavour, const std::string& boundary) {
    return "--" + boundary + "\r\n" + TextPart("text/plain", PlainText(paragraphs)) + "\r\n--" +
           boundary + "\r\n" + TextPart("text/html", Html(random, paragraphs, flavour)) + "\r\n--" +
           boundary + "--\r\n";
}

// Random bytes stand in for compressed data, which looks much the same.
std::string Attachment(Random& random) {
    const AttachmentType& type = random.Pick(kAttachmentTypes);
    // Mostly small, sometimes a few hundred KB: the square of a uniform
    // fraction.
    const double fraction = double(random.Next() % 1000) / 1000.0;
    // From 4096 bytes up to 253596, at a fraction of 0.999. A fraction of 0.5 gives 66596, so half
    // of the attachments are no larger than about 67 KB. Base64 then adds a third and the line
    // ends.
    const size_t size = 4096 + size_t(fraction * fraction * 250000.0);
    std::string bytes(size, '\0');
    // One draw supplies eight bytes, taken out by shifts so that the byte order of the machine has
    // no effect. The inner bound cuts the last draw short when the size is not a multiple of 8.
    for (size_t i = 0; i < size; i += 8) {
        const uint64_t value = random.Next();
        for (size_t k = 0; k < 8 && i + k < size; k++)
            bytes[i + k] = char(value >> (8 * k));
    }
    const std::string name = std::string(random.Pick(kWords)) + "." + type.extension;
    return Format("Content-Type: %s; name=\"%s\"\r\nContent-Transfer-Encoding: base64\r\n"
                  "Content-Disposition: attachment; filename=\"%s\"\r\n\r\n",
                  type.type, name.c_str(), name.c_str()) +
           Base64(bytes);
}

std::string MixedBody(Random& random, const std::vector<std::string>& paragraphs,
                      const Flavour& flavour, const std::string& boundary) {
    // The nested alternative needs a boundary of its own, or its closing line would end the outer
    // message before the attachments.
    const std::string inner = Boundary(random);
    std::string body = "This is a multi-part message in MIME format.\r\n\r\n--" + boundary +
                       "\r\nContent-Type: multipart/alternative; boundary=\"" + inner +
                       "\"\r\n\r\n" + Alternative(random, paragraphs, flavour, inner);
    const size_t attachments = random.Between(1, 2);
    // Each attachment is preceded by the outer delimiter; the closing one follows after the loop,
    // once.
    for (size_t i = 0; i < attachments; i++)
        body += "\r\n--" + boundary + "\r\n" + Attachment(random);
    return body + "\r\n--" + boundary + "--\r\n";
}

std::string Mail(Random& random, const Flavour& flavour) {
    // Drawn before the layout, so the text does not depend on which layout follows.
    const std::vector<std::string> paragraphs = Paragraphs(random, flavour, true);
    // The limits are cumulative: 25% plain 8-bit text, 20% quoted-printable, 45% plain and HTML
    // alternatives, and 10% with attachments.
    const unsigned kind = unsigned(random.Next() % 100);
    if (kind < 25)
        return Header(random, flavour,
                      "Content-Type: text/plain; charset=\"utf-8\"\r\n"
                      "Content-Transfer-Encoding: 8bit\r\n") +
               PlainText(paragraphs);
    if (kind < 45)
        return Header(random, flavour,
                      "Content-Type: text/plain; charset=\"utf-8\"\r\n"
                      "Content-Transfer-Encoding: quoted-printable\r\n") +
               QuotedPrintable(PlainText(paragraphs));
    const std::string boundary = Boundary(random);
    if (kind < 90) {
        // Header and body both draw from the generator here, so they are built in separate
        // statements.
        const std::string header =
            Header(random, flavour,
                   "Content-Type: multipart/alternative; boundary=\"" + boundary + "\"\r\n");
        return header + "This is a multi-part message in MIME format.\r\n\r\n" +
               Alternative(random, paragraphs, flavour, boundary);
    }
    const std::string header =
        Header(random, flavour, "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n");
    return header + MixedBody(random, paragraphs, flavour, boundary);
}

} // namespace

std::string GenerateMail(uint64_t seed) {
    Random random(seed);
    // This draw comes first, and GenerateLabelledMail does not make it, so the two functions give
    // different messages for the same seed.
    const bool spam = random.Percent(50);
    return Mail(random, spam ? kSpam : kPlainGenuine);
}

std::string GenerateLabelledMail(uint64_t seed, bool spam, unsigned vocabulary) {
    Random random(seed);
    Flavour flavour = spam ? kSpam : kGenuine;
    // The vocabulary takes part in no draw: the same seed and kind give the same message structure
    // in every vocabulary, with only the words' suffixes changed.
    flavour.vocabulary = vocabulary;
    return Mail(random, flavour);
}

std::vector<std::string> GenerateCorpus(uint64_t seed, size_t totalBytes) {
    std::vector<std::string> corpus;
    size_t bytes = 0;
    // The last message may take the sum well past totalBytes, and a total of 0 gives an empty
    // corpus. Corpora whose seed ranges overlap share messages.
    while (bytes < totalBytes) {
        corpus.push_back(GenerateMail(seed++));
        bytes += corpus.back().size();
    }
    return corpus;
}

size_t CorpusBytes(const std::vector<std::string>& corpus) {
    size_t bytes = 0;
    for (const std::string& mail : corpus)
        bytes += mail.size();
    return bytes;
}

} // namespace mail_corpus
