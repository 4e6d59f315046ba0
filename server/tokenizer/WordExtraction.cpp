// Turning bytes into the set of their distinct words: the word rules shared by
// every tokenize mode, and mode Whole, which reads the raw stream and undoes
// quoted-printable escapes on the way.
#include "CWKApp.h"
#include "ErrorText.h"
#include "PartTokenizer.h"
#include "WordBuilder.h"

#include <AsciiText.h>
#include <DataIO.h>

#include <cstring>

const char* const g_TokenizeModeNames[g_TokenizeModeCount] = {
    "Whole",    "PlainText",         "PlainTextAndHeader", "AnyText", "AnyTextAndHeader",
    "AllParts", "AllPartsAndHeader", "JustHeader",
};

namespace {

constexpr size_t kReadBufferSize = 16384;

bool IsLineEnd(uint8 byte) {
    return byte == '\r' || byte == '\n';
}

// Undoes quoted-printable soft line breaks and =XX escapes in a stream fed in
// pieces of any size, passing the result to a WordBuilder. The bytes after an
// '=' that are still undecided are held in the state, so an escape split
// between two pieces decodes as if the data were contiguous.
class EscapeDecoder {
public:
    explicit EscapeDecoder(WordBuilder& builder) : m_Builder(builder) {}

    // Text between escapes goes to the builder in one piece.
    void Feed(const char* data, size_t length) {
        size_t i = 0;
        while (i < length) {
            if (m_State != State::Plain) {
                Take(uint8(data[i++]));
                continue;
            }
            const void* equals = memchr(data + i, '=', length - i);
            const size_t end =
                equals != nullptr ? size_t(static_cast<const char*>(equals) - data) : length;
            m_Builder.AddAll(data + i, end - i);
            if (equals == nullptr)
                return;
            m_State = State::AfterEquals;
            i = end + 1;
        }
    }

    // At the end of data an escape still undecided is passed on as it stands,
    // except that '=' and one line end are dropped.
    void Finish() {
        if (m_State == State::AfterEquals || m_State == State::AfterEqualsHex)
            m_Builder.Add('=');
        if (m_State == State::AfterEqualsHex)
            m_Builder.Add(m_Held);
        m_State = State::Plain;
    }

private:
    enum class State { Plain, AfterEquals, AfterEqualsLineEnd, AfterEqualsHex };

    // One byte after an '=', in a state other than Plain.
    void Take(uint8 byte) {
        switch (m_State) {
        case State::Plain: // Feed passes plain bytes on by itself
            break;
        case State::AfterEquals:
            if (IsLineEnd(byte)) {
                Hold(State::AfterEqualsLineEnd, byte);
            } else if (BPrivate::HexDigitValue(byte) >= 0) {
                Hold(State::AfterEqualsHex, byte);
            } else {
                // A lone '=' is a delimiter; the byte after it is looked at
                // afresh.
                m_Builder.Add('=');
                TakePlain(byte);
            }
            break;
        case State::AfterEqualsLineEnd:
            // "=" CR LF and "=" LF CR are dropped whole; after "=" and any
            // other single line end, the next byte is looked at afresh.
            if (IsLineEnd(byte) && byte != m_Held)
                m_State = State::Plain;
            else
                TakePlain(byte);
            break;
        case State::AfterEqualsHex:
            if (BPrivate::HexDigitValue(byte) >= 0) {
                // The decoded byte is never the start of another escape.
                m_Builder.Add(
                    uint8(BPrivate::HexDigitValue(m_Held) * 16 + BPrivate::HexDigitValue(byte)));
                m_State = State::Plain;
            } else {
                m_Builder.Add('=');
                m_Builder.Add(m_Held);
                TakePlain(byte);
            }
            break;
        }
    }

    void TakePlain(uint8 byte) {
        if (byte == '=') {
            m_State = State::AfterEquals;
            return;
        }
        m_State = State::Plain;
        m_Builder.Add(byte);
    }

    void Hold(State state, uint8 byte) {
        m_State = state;
        m_Held = byte;
    }

    WordBuilder& m_Builder;
    State m_State = State::Plain;
    uint8 m_Held = 0; // the byte after '=' in the two states that need it
};

} // namespace

void CWKApp::AddWordsToSet(const char* buffer, uint32 length, WordSet& words) {
    WordBuilder builder(m_WordDelimiters, words);
    if (buffer != nullptr)
        builder.AddAll(buffer, length);
    builder.Finish();
}

status_t CWKApp::TokenizeWhole(BPositionIO* stream, const char* optionalFileName, WordSet& words,
                               char* errorMessage) {
    if (stream == nullptr) {
        SetErrorText(errorMessage, "TokenizeWhole: No stream to read for \"%s\"",
                     NameOrEmpty(optionalFileName));
        return B_BAD_VALUE;
    }
    WordBuilder builder(m_WordDelimiters, words);
    EscapeDecoder decoder(builder);
    char buffer[kReadBufferSize];
    for (;;) {
        ssize_t amountRead = stream->Read(buffer, sizeof buffer);
        if (amountRead == 0)
            break;
        if (amountRead < 0 || size_t(amountRead) > sizeof buffer) {
            // A stream that claims more than it was asked for is broken too.
            status_t status = amountRead < 0 ? status_t(amountRead) : B_IO_ERROR;
            SetErrorText(errorMessage, "TokenizeWhole: Error %ld while reading \"%s\"",
                         long(status), NameOrEmpty(optionalFileName));
            builder.FinishCompletedWords();
            return status;
        }
        decoder.Feed(buffer, size_t(amountRead));
    }
    decoder.Finish();
    builder.Finish();
    return B_OK;
}

status_t CWKApp::GetWordsFromPositionIO(BPositionIO* stream, const char* optionalFileName,
                                        WordSet& words, char* errorMessage) {
    status_t status;
    if (m_ClassifierProfile == Precise) {
        status =
            TokenizePreciseMessage(stream, m_WordDelimiters, optionalFileName, words, errorMessage);
    } else if (m_TokenizeMode == Whole) {
        status = TokenizeWhole(stream, optionalFileName, words, errorMessage);
    } else {
        status = TokenizeParts(stream, optionalFileName, words, errorMessage);
    }
    if (status != B_OK)
        return status;
    if (words.empty()) {
        SetErrorText(errorMessage, "No words were found in \"%s\"", NameOrEmpty(optionalFileName));
        return B_ENOMSG;
    }
    return B_OK;
}
