// Turning bytes into the set of their distinct words: the word rules shared by
// every tokenize mode, and mode Whole, which reads the raw stream and undoes
// quoted-printable escapes on the way.
#include "CWKApp.h"

#include <DataIO.h>

#include <cstdio>

const char* const g_TokenizeModeNames[g_TokenizeModeCount] = {
    "Whole",    "PlainText",         "PlainTextAndHeader", "AnyText", "AnyTextAndHeader",
    "AllParts", "AllPartsAndHeader", "JustHeader",
};

namespace {

// The callers' error text buffers hold this many bytes.
constexpr size_t kErrorMessageSize = 2048;
constexpr size_t kReadBufferSize = 16384;

const char* NameOrEmpty(const char* name) {
    return name != nullptr ? name : "";
}

// Cuts words out of bytes fed one at a time. Only the first
// g_MaxWordLength bytes of a run are stored: a longer run can still make a
// word when everything past that limit is trailing periods.
class WordBuilder {
public:
    WordBuilder(const char* delimiters, WordSet& words)
        : m_Delimiters(delimiters), m_Words(words) {}

    void Add(uint8 byte) {
        if (byte < 0x80) {
            if (byte >= 'A' && byte <= 'Z')
                byte += 'a' - 'A';
            if (m_Delimiters[byte] != 0) {
                EndWord();
                return;
            }
        }
        if (m_RunLength < g_MaxWordLength)
            m_Run[m_RunLength] = char(byte);
        m_RunLength++;
        if (byte != '.')
            m_KeptLength = m_RunLength;
    }

    void AddAll(const char* buffer, size_t length) {
        for (size_t i = 0; i < length; i++)
            Add(uint8(buffer[i]));
    }

    // Closes the current word: trailing periods go, and what remains is kept
    // when it is 1 to g_MaxWordLength bytes long.
    void EndWord() {
        if (m_KeptLength >= 1 && m_KeptLength <= g_MaxWordLength) {
            m_Word.assign(m_Run, m_KeptLength);
            auto place = m_Words.lower_bound(m_Word);
            if (place == m_Words.end() || *place != m_Word)
                m_Words.emplace_hint(place, m_Word);
        }
        m_RunLength = 0;
        m_KeptLength = 0;
    }

private:
    const char* m_Delimiters;
    WordSet& m_Words;
    char m_Run[g_MaxWordLength];
    size_t m_RunLength = 0;  // bytes in the current run, stored or not
    size_t m_KeptLength = 0; // run length up to its last byte that is not '.'
    std::string m_Word;      // reused for every insertion
};

int HexValue(uint8 byte) {
    if (byte >= '0' && byte <= '9')
        return byte - '0';
    if (byte >= 'A' && byte <= 'F')
        return byte - 'A' + 10;
    if (byte >= 'a' && byte <= 'f')
        return byte - 'a' + 10;
    return -1;
}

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

    void Feed(const char* buffer, size_t length) {
        for (size_t i = 0; i < length; i++)
            Take(uint8(buffer[i]));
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

    void Take(uint8 byte) {
        switch (m_State) {
        case State::Plain:
            TakePlain(byte);
            return;
        case State::AfterEquals:
            if (IsLineEnd(byte)) {
                Hold(State::AfterEqualsLineEnd, byte);
            } else if (HexValue(byte) >= 0) {
                Hold(State::AfterEqualsHex, byte);
            } else {
                // A lone '=' is a delimiter; the byte after it is looked at
                // afresh.
                m_Builder.Add('=');
                m_State = State::Plain;
                TakePlain(byte);
            }
            return;
        case State::AfterEqualsLineEnd:
            m_State = State::Plain;
            // "=" CR LF and "=" LF CR are dropped whole; after "=" and any
            // other single line end, the next byte is looked at afresh.
            if (!(IsLineEnd(byte) && byte != m_Held))
                TakePlain(byte);
            return;
        case State::AfterEqualsHex:
            m_State = State::Plain;
            if (HexValue(byte) >= 0) {
                // The decoded byte is never the start of another escape.
                m_Builder.Add(uint8(HexValue(m_Held) * 16 + HexValue(byte)));
            } else {
                m_Builder.Add('=');
                m_Builder.Add(m_Held);
                TakePlain(byte);
            }
            return;
        }
    }

    void TakePlain(uint8 byte) {
        if (byte == '=')
            m_State = State::AfterEquals;
        else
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
    builder.EndWord();
}

status_t CWKApp::TokenizeWhole(BPositionIO* stream, const char* optionalFileName, WordSet& words,
                               char* errorMessage) {
    if (stream == nullptr) {
        snprintf(errorMessage, kErrorMessageSize, "TokenizeWhole: No stream to read for \"%s\"",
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
            snprintf(errorMessage, kErrorMessageSize,
                     "TokenizeWhole: Error %ld while reading \"%s\"", long(status),
                     NameOrEmpty(optionalFileName));
            return status; // the word under construction is dropped
        }
        decoder.Feed(buffer, size_t(amountRead));
    }
    decoder.Finish();
    builder.EndWord();
    return B_OK;
}

status_t CWKApp::GetWordsFromPositionIO(BPositionIO* stream, const char* optionalFileName,
                                        WordSet& words, char* errorMessage) {
    status_t status;
    if (m_TokenizeMode == Whole) {
        status = TokenizeWhole(stream, optionalFileName, words, errorMessage);
    } else {
        // The MIME-part tokenizer that serves the other modes is not here yet.
        const bool known = m_TokenizeMode >= 0 && m_TokenizeMode < g_TokenizeModeCount;
        snprintf(errorMessage, kErrorMessageSize,
                 "Tokenize mode %s is not supported yet, unable to read \"%s\"",
                 known ? g_TokenizeModeNames[m_TokenizeMode] : "(unknown)",
                 NameOrEmpty(optionalFileName));
        status = B_UNSUPPORTED;
    }
    if (status != B_OK)
        return status;
    if (words.empty()) {
        snprintf(errorMessage, kErrorMessageSize, "No words were found in \"%s\"",
                 NameOrEmpty(optionalFileName));
        return B_ENOMSG;
    }
    return B_OK;
}
