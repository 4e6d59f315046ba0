// Tokenizing a message part by part: the mail kit splits it into its MIME
// parts, undoes transfer encodings and converts character sets, and the
// tokenize mode picks the headers and the part bodies whose words count.
#include "CWKApp.h"

#include <DataIO.h>
#include <MailComponent.h>
#include <MailContainer.h>
#include <MailMessage.h>
#include <MimeType.h>
#include <TextComponent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

using Gullwing::Mail::Component;
using Gullwing::Mail::Container;
using Gullwing::Mail::Message;
using Gullwing::Mail::TextComponent;

namespace {

constexpr size_t kErrorMessageSize = 2048; // what every caller supplies
constexpr uint32 kWholeStream = 0xFFFFFFFF;
constexpr int32 kMaxHeaderFields = 1000;
constexpr int32 kMaxFieldValues = 1000;
constexpr size_t kBodyBlockSize = 16384;

enum class Bodies { None, PlainText, AnyText, All };

// What one tokenize mode reads besides the raw stream.
struct ModeReading {
    bool headers; // the message header and every part's header
    Bodies bodies;
};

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

const char* NameOrEmpty(const char* name) {
    return name != nullptr ? name : "";
}

status_t UnknownModeError(TokenizeModes mode, const char* optionalFileName, char* errorMessage) {
    snprintf(errorMessage, kErrorMessageSize,
             "CWKApp::TokenizeParts: Tokenize mode %ld does not read by parts, unable to read "
             "\"%s\"",
             long(mode), NameOrEmpty(optionalFileName));
    return B_BAD_VALUE;
}

// AddWordsToSet takes a 32-bit length; text longer than that (possible only
// after charset conversion of a huge message) goes in pieces.
void AddTextWords(CWKApp& app, const char* text, size_t length, WordSet& words) {
    do {
        const uint32 piece = uint32(std::min<size_t>(length, UINT32_MAX));
        app.AddWordsToSet(text, piece, words);
        text += piece;
        length -= piece;
    } while (length > 0);
}

std::string LowerCase(const char* text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return lowered;
}

// The text of a header: the names of its first kMaxHeaderFields fields and
// up to kMaxFieldValues values of each. The strings are cut into words in
// one pass; the NUL after each ends a word as the string's end would.
// Values are looked up by name, without regard to case, so every field of
// one name yields the same values: they are taken for its first field only,
// which gives the same words and keeps a header of a thousand like-named
// fields from costing a million lookups.
void AddHeaderWords(CWKApp& app, const Component& part, WordSet& words) {
    std::string text;
    std::set<std::string> namesRead;
    for (int32 i = 0; i < kMaxHeaderFields; i++) {
        const char* name = part.HeaderAt(i);
        if (name == nullptr)
            break;
        text.append(name).push_back('\0');
        if (!namesRead.insert(LowerCase(name)).second)
            continue;
        for (int32 j = 0; j < kMaxFieldValues; j++) {
            const char* value = part.HeaderField(name, j);
            if (value == nullptr)
                break;
            text.append(value).push_back('\0');
        }
    }
    AddTextWords(app, text.data(), text.size(), words);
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

// The decoded body, gathered in memory and cut into words in one piece.
status_t AddBodyWords(CWKApp& app, Component& part, WordSet& words) {
    BMallocIO body;
    body.SetBlockSize(kBodyBlockSize);
    const status_t status = part.GetDecodedData(&body);
    if (status == B_OK)
        AddTextWords(app, static_cast<const char*>(body.Buffer()), body.BufferLength(), words);
    return status;
}

} // namespace

status_t CWKApp::TokenizeParts(BPositionIO* stream, const char* optionalFileName, WordSet& words,
                               char* errorMessage) {
    Component header;
    Message message(nullptr, false);
    // The text of every failure below that has no text of its own.
    snprintf(errorMessage, kErrorMessageSize,
             "CWKApp::TokenizeParts: While getting e-mail headers, had problems with \"%s\"",
             NameOrEmpty(optionalFileName));
    const ModeReading* reading = PartModeReading(m_TokenizeMode);
    if (reading == nullptr)
        return UnknownModeError(m_TokenizeMode, optionalFileName, errorMessage);
    if (stream == nullptr)
        return B_BAD_VALUE;

    status_t status = B_OK;
    if (reading->headers) {
        const off_t start = stream->Seek(0, SEEK_SET);
        if (start < 0)
            return status_t(start);
        status = header.SetToRFC822(stream, kWholeStream, true);
        if (status < 0)
            return status;
        AddHeaderWords(*this, header, words);
    }
    if (m_TokenizeMode == JustHeader)
        return status;

    // The message is read from the start of the stream, wherever it stands.
    status = message.SetToRFC822(stream, kWholeStream, true);
    if (status < 0)
        return status;
    return RecursivelyTokenizeMailComponent(&message, optionalFileName, words, errorMessage, 0);
}

status_t CWKApp::RecursivelyTokenizeMailComponent(Component* part, const char* optionalFileName,
                                                  WordSet& words, char* errorMessage, int level) {
    if (part == nullptr)
        return B_OK;
    const ModeReading* reading = PartModeReading(m_TokenizeMode);
    if (reading == nullptr)
        return UnknownModeError(m_TokenizeMode, optionalFileName, errorMessage);

    if (reading->headers)
        AddHeaderWords(*this, *part, words);

    BMimeType type;
    status_t status = part->MIMEType(&type);
    if (status != B_OK) {
        snprintf(errorMessage, kErrorMessageSize,
                 "CWKApp::RecursivelyTokenizeMailComponent: Unable to get MIME type at level %d "
                 "in \"%s\"",
                 level, NameOrEmpty(optionalFileName));
        return status;
    }
    if (type.Type() == nullptr && dynamic_cast<TextComponent*>(part) != nullptr)
        type.SetTo("text/plain");

    if (ReadsBody(reading->bodies, type))
        status = AddBodyWords(*this, *part, words);

    // The part's result is that of the last step taken: a container's own
    // body (its preamble and epilogue) gives way to the visits of its
    // sub-parts, which end at the first one that fails.
    auto* container = dynamic_cast<Container*>(part);
    const int32 count = container != nullptr ? container->CountComponents() : 0;
    for (int32 i = 0; i < count; i++) {
        status = RecursivelyTokenizeMailComponent(container->GetComponent(i), optionalFileName,
                                                  words, errorMessage, level + 1);
        if (status != B_OK)
            break;
    }
    return status;
}
