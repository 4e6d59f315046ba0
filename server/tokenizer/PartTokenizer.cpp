// Tokenizing a message part by part: the mail kit splits it into its MIME
// parts, undoes transfer encodings and converts character sets, and the
// tokenize mode picks the headers and the part bodies whose words count.
// Messages of the plainest form skip the mail kit and are read from their
// bytes.
#include "PartTokenizer.h"

#include "CWKApp.h"
#include "ErrorText.h"
#include "MarkupText.h"
#include "SimpleTextMessage.h"
#include "TaggedHeaderFields.h"
#include "WordBuilder.h"

#include <AsciiText.h>
#include <CharsetConversion.h>
#include <DataIO.h>
#include <MailComponent.h>
#include <MailContainer.h>
#include <MailMessage.h>
#include <MessageText.h>
#include <MimeType.h>
#include <String.h>
#include <TextComponent.h>

#include <iterator>
#include <set>
#include <string>
#include <string_view>

using Gullwing::Mail::Component;
using Gullwing::Mail::Container;
using Gullwing::Mail::Message;
using Gullwing::Mail::TextComponent;

namespace {

constexpr uint32 kWholeStream = 0xFFFFFFFF;
constexpr int32 kMaxHeaderFields = 1000;
constexpr int32 kMaxFieldValues = 1000;
constexpr size_t kBodyBlockSize = 16384;

enum class Bodies { None, PlainText, AnyText, All };

// What one tokenize mode reads besides the raw stream.
struct ModeReading {
    bool headers; // the message header and every part's header
    Bodies bodies;
    // The Precise profile's reading: the words of a few header fields, each
    // tagged with its field, and HTML parts as their text and links.
    bool tagged = false;
};

// The Precise profile reads every text part and the tagged fields.
constexpr ModeReading kPreciseReading{true, Bodies::AnyText, true};
constexpr WordRules kPreciseWordRules{true, 3};

// Indexed by TokenizeModes from PlainText on; Whole reads the raw stream.
constexpr ModeReading kPartModeReadings[] = {
    {false, Bodies::PlainText}, // PlainText
    {true, Bodies::PlainText},  // PlainTextAndHeader
    {false, Bodies::AnyText},   // AnyText
    {true, Bodies::AnyText},    // AnyTextAndHeader
    {false, Bodies::All},       // AllParts
    {true, Bodies::All},        // AllPartsAndHeader
    {true, Bodies::None},       // JustHeader: the walk over the parts never starts
};
static_assert(std::size(kPartModeReadings) == size_t(g_TokenizeModeCount - 1));

// NULL for Whole and for values that are no tokenize mode.
const ModeReading* PartModeReading(TokenizeModes mode) {
    if (mode <= Whole || mode >= g_TokenizeModeCount)
        return nullptr;
    return &kPartModeReadings[mode - PlainText];
}

status_t UnknownModeError(TokenizeModes mode, const char* optionalFileName, char* errorMessage) {
    SetErrorText(errorMessage,
                 "CWKApp::TokenizeParts: Tokenize mode %ld does not read by parts, unable to read "
                 "\"%s\"",
                 long(mode), NameOrEmpty(optionalFileName));
    return B_BAD_VALUE;
}

// The tagged words of one field, when it is one of the fields read.
void AddTaggedField(std::string_view name, std::string_view value, WordBuilder& words) {
    const std::string_view tag = HeaderFieldTag(name);
    if (tag.empty())
        return;
    words.SetTag(tag);
    words.AddText(HeaderFieldText(name, value));
    words.SetTag({});
}

// The text of a header: the names of its first kMaxHeaderFields fields and
// up to kMaxFieldValues values of each, every string a text of its own; when
// tagged, only the values of the tagged fields, with their tags. Values are
// looked up by name, without regard to case, so every field of one name
// yields the same values: they are taken for its first field only, which
// gives the same words and keeps a header of a thousand like-named fields
// from costing a million lookups.
void AddHeaderWords(const Component& part, bool tagged, WordBuilder& words) {
    std::set<std::string> namesRead;
    for (int32 i = 0; i < kMaxHeaderFields; i++) {
        const char* name = part.HeaderAt(i);
        if (name == nullptr)
            break;
        if (!tagged)
            words.AddText(name);
        else if (HeaderFieldTag(name).empty())
            continue;
        if (!namesRead.insert(BPrivate::AsciiLowerCase(name)).second)
            continue;
        for (int32 j = 0; j < kMaxFieldValues; j++) {
            const char* value = part.HeaderField(name, j);
            if (value == nullptr)
                break;
            if (tagged)
                AddTaggedField(name, value, words);
            else
                words.AddText(value);
        }
    }
}

// Types as BMimeType compares them: text/plain is that type alone, the
// supertype text holds every text type.
bool ReadsBody(Bodies bodies, const BMimeType& type) {
    switch (bodies) {
    case Bodies::None:
        return false;
    case Bodies::PlainText:
        return type == "text/plain";
    case Bodies::AnyText: {
        const BMimeType text("text");
        return text.Contains(&type);
    }
    case Bodies::All:
        return true;
    }
    return false;
}

// The decoded body, gathered in memory and cut into words in one piece;
// withoutMarkup reads an HTML body as its text.
status_t AddBodyWords(Component& part, bool withoutMarkup, WordBuilder& words) {
    BMallocIO body;
    body.SetBlockSize(kBodyBlockSize);
    const status_t status = part.GetDecodedData(&body);
    if (status != B_OK)
        return status;
    const std::string_view text(static_cast<const char*>(body.Buffer()), body.BufferLength());
    if (withoutMarkup)
        words.AddText(MarkupText(text));
    else
        words.AddText(text);
    return status;
}

// One walk over a message, depth-first, gathering the words of the headers
// and part bodies that the mode reads. Every header goes through HeaderPass.
class PartWalker {
public:
    PartWalker(const ModeReading& reading, PartReaders readers, const char* optionalFileName,
               WordBuilder& words, char* errorMessage)
        : m_Reading(reading), m_Readers(readers), m_FileName(optionalFileName), m_Words(words),
          m_ErrorMessage(errorMessage) {}

    // The words of the message in stream: in the header modes its top header
    // first, then its parts.
    status_t WalkMessage(BPositionIO* stream);

    // The words of part's header, its body and every part below it.
    status_t Visit(Component* part, int level) {
        if (part == nullptr)
            return B_OK;
        HeaderPass(*part);
        return VisitContents(*part, level);
    }

private:
    void HeaderPass(const Component& part) {
        if (m_Reading.headers)
            AddHeaderWords(part, m_Reading.tagged, m_Words);
    }

    bool ReadSimpleMessage(BPositionIO* stream);
    status_t ReadTopHeader(BPositionIO* stream);
    status_t VisitContents(Component& part, int level);

    const ModeReading& m_Reading;
    const PartReaders m_Readers;
    const char* m_FileName;
    WordBuilder& m_Words;
    char* m_ErrorMessage;
};

// In the header modes the header is read from offset 0 of the stream, and
// a mode that reads no bodies reads that header alone. Otherwise the message
// is read from the start of the stream, wherever it stands. Level 0 of the
// walk is the top header, so a message that parses has that header read
// once; one that does not has it read on its own, so that the failure and
// the words found before it are those of reading the header first.
status_t PartWalker::WalkMessage(BPositionIO* stream) {
    if (stream == nullptr)
        return B_BAD_VALUE;
    if (m_Reading.headers) {
        const off_t start = stream->Seek(0, SEEK_SET);
        if (start < 0)
            return status_t(start);
    }
    if (m_Readers == PartReaders::AnyFitting && ReadSimpleMessage(stream))
        return B_OK;
    if (m_Reading.headers && m_Reading.bodies == Bodies::None)
        return ReadTopHeader(stream);
    Message message(nullptr, false);
    const status_t status = message.SetToRFC822(stream, kWholeStream, true);
    if (status >= 0)
        return Visit(&message, 0);
    if (!m_Reading.headers)
        return status;
    const status_t headerStatus = ReadTopHeader(stream);
    return headerStatus < 0 ? headerStatus : status;
}

// The words that the walk finds in a message of the plainest form, read
// from its bytes: every field's name and value (the top header and the text
// part's header hold the same fields), and the body in UTF-8 as the text
// part gives it, since each of its charsets reads as no charset does. Both
// are read from offset 0, as the walk reads them. The words rely on
// whitespace and line ends ending words, as the field values that the mail
// kit gives are unfolded and trimmed. False, with nothing read, for any
// other message: the walk reads it then, and meets any failure of reading.
bool PartWalker::ReadSimpleMessage(BPositionIO* stream) {
    if (!m_Words.EndsWordsAt(" \t\r\n"))
        return false;
    // The header alone first: most messages that are not plain text are
    // told by it, before their bodies are read.
    std::string header;
    SimpleTextMessage message;
    if (Gullwing::Mail::ReadMessageText(stream, 0, kWholeStream, true, &header) != B_OK ||
        !message.Recognize(header, true))
        return false;
    std::string whole;
    if (m_Reading.bodies != Bodies::None &&
        (Gullwing::Mail::ReadMessageText(stream, 0, kWholeStream, false, &whole) != B_OK ||
         !message.Recognize(whole, false)))
        return false;
    for (const SimpleTextMessage::Field& field : message.Fields()) {
        if (m_Reading.tagged) {
            AddTaggedField(field.name, field.value, m_Words);
        } else if (m_Reading.headers) {
            m_Words.AddText(field.name);
            m_Words.AddText(field.value);
        }
    }
    if (m_Reading.bodies != Bodies::None)
        m_Words.AddText(Gullwing::Mail::ConvertToUtf8(std::string(message.Body()), nullptr));
    else
        stream->Seek(off_t(header.size()), SEEK_SET); // where reading the header leaves it
    return true;
}

status_t PartWalker::ReadTopHeader(BPositionIO* stream) {
    Component header;
    const status_t status = header.SetToRFC822(stream, kWholeStream, true);
    if (status < 0)
        return status;
    HeaderPass(header);
    return status;
}

status_t PartWalker::VisitContents(Component& part, int level) {
    BMimeType type;
    status_t status = part.MIMEType(&type);
    if (status != B_OK) {
        SetErrorText(m_ErrorMessage,
                     "CWKApp::RecursivelyTokenizeMailComponent: Unable to get MIME type at level "
                     "%d in \"%s\"",
                     level, NameOrEmpty(m_FileName));
        return status;
    }
    if (type.Type() == nullptr && dynamic_cast<TextComponent*>(&part) != nullptr)
        type.SetTo("text/plain");

    if (ReadsBody(m_Reading.bodies, type))
        status = AddBodyWords(part, m_Reading.tagged && type == "text/html", m_Words);

    // The part's result is that of the last step taken: a container's own
    // body (its preamble and epilogue) gives way to the visits of its
    // sub-parts, which end at the first one that fails.
    auto* container = dynamic_cast<Container*>(&part);
    const int32 count = container != nullptr ? container->CountComponents() : 0;
    for (int32 i = 0; i < count; i++) {
        status = Visit(container->GetComponent(i), level + 1);
        if (status != B_OK)
            break;
    }
    return status;
}

// Runs walk with a walker for mode; the words that it gathers reach words
// at the end, in one sorted pass.
template <typename Walk>
status_t WalkWithReading(const ModeReading& reading, PartReaders readers, const char* delimiters,
                         const char* optionalFileName, WordSet& words, char* errorMessage,
                         Walk walk) {
    WordBuilder builder(delimiters, words, reading.tagged ? kPreciseWordRules : WordRules{});
    PartWalker walker(reading, readers, optionalFileName, builder, errorMessage);
    const status_t status = walk(walker);
    builder.Finish();
    return status;
}

template <typename Walk>
status_t WalkWithMode(TokenizeModes mode, PartReaders readers, const char* delimiters,
                      const char* optionalFileName, WordSet& words, char* errorMessage, Walk walk) {
    const ModeReading* reading = PartModeReading(mode);
    if (reading == nullptr)
        return UnknownModeError(mode, optionalFileName, errorMessage);
    return WalkWithReading(*reading, readers, delimiters, optionalFileName, words, errorMessage,
                           walk);
}

void SetHeaderErrorText(const char* optionalFileName, char* errorMessage) {
    SetErrorText(errorMessage,
                 "CWKApp::TokenizeParts: While getting e-mail headers, had problems with \"%s\"",
                 NameOrEmpty(optionalFileName));
}

} // namespace

status_t TokenizeMessageParts(BPositionIO* stream, TokenizeModes mode, const char* delimiters,
                              const char* optionalFileName, WordSet& words, char* errorMessage,
                              PartReaders readers) {
    // The text of every failure below that has no text of its own.
    SetHeaderErrorText(optionalFileName, errorMessage);
    return WalkWithMode(mode, readers, delimiters, optionalFileName, words, errorMessage,
                        [stream](PartWalker& walker) { return walker.WalkMessage(stream); });
}

status_t TokenizePreciseMessage(BPositionIO* stream, const char* delimiters,
                                const char* optionalFileName, WordSet& words, char* errorMessage,
                                PartReaders readers) {
    SetHeaderErrorText(optionalFileName, errorMessage);
    return WalkWithReading(kPreciseReading, readers, delimiters, optionalFileName, words,
                           errorMessage,
                           [stream](PartWalker& walker) { return walker.WalkMessage(stream); });
}

status_t CWKApp::TokenizeParts(BPositionIO* stream, const char* optionalFileName, WordSet& words,
                               char* errorMessage) {
    return TokenizeMessageParts(stream, m_TokenizeMode, m_WordDelimiters, optionalFileName, words,
                                errorMessage);
}

status_t CWKApp::RecursivelyTokenizeMailComponent(Component* part, const char* optionalFileName,
                                                  WordSet& words, char* errorMessage, int level) {
    if (part == nullptr)
        return B_OK;
    return WalkWithMode(m_TokenizeMode, PartReaders::MailKitOnly, m_WordDelimiters,
                        optionalFileName, words, errorMessage,
                        [part, level](PartWalker& walker) { return walker.Visit(part, level); });
}
