// Tokenizes arbitrary bytes as a message: the first byte picks the tokenize
// mode, the rest is the message. Tokenizing must never crash, hang or read
// out of bounds; every word must keep the word rules, a success must have
// words and a failure a text. In the modes that read parts, the fast reading
// of the plainest messages must give what the mail kit alone gives.
#include "ErrorText.h"
#include "FuzzApplication.h"
#include "Globals.h"
#include "PartTokenizer.h"

#include <DataIO.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition)
        abort();
}

// 1 to 50 bytes of word characters, ASCII letters lower-cased, no trailing
// period.
bool KeepsTheWordRules(const CWKApp& app, const std::string& word) {
    if (word.empty() || word.size() > g_MaxWordLength || word.back() == '.')
        return false;
    for (char c : word) {
        const uint8 byte = uint8(c);
        if (byte < 0x80 && (app.m_WordDelimiters[byte] != 0 || (byte >= 'A' && byte <= 'Z')))
            return false;
    }
    return true;
}

// What TokenizeMessageParts leaves with the given readers.
struct PartReading {
    status_t status;
    WordSet words;
    std::string errorText;
    off_t position;
};

PartReading ReadParts(const CWKApp& app, const uint8_t* data, size_t size, PartReaders readers) {
    BMemoryIO stream(static_cast<const void*>(data), size);
    PartReading reading;
    char errorMessage[g_ErrorTextSize];
    errorMessage[0] = '\0';
    reading.status = TokenizeMessageParts(&stream, app.m_TokenizeMode, app.m_WordDelimiters,
                                          g_MemoryBufferName, reading.words, errorMessage, readers);
    reading.errorText = errorMessage;
    reading.position = stream.Position();
    return reading;
}

void CheckReadersAgree(const CWKApp& app, const uint8_t* data, size_t size) {
    const PartReading any = ReadParts(app, data, size, PartReaders::AnyFitting);
    const PartReading mailKit = ReadParts(app, data, size, PartReaders::MailKitOnly);
    Check(any.status == mailKit.status && any.words == mailKit.words &&
          any.errorText == mailKit.errorText && any.position == mailKit.position);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    CWKApp& app = FuzzApplication();
    app.m_TokenizeMode = TokenizeModes(data[0] % g_TokenizeModeCount);
    BMemoryIO stream(static_cast<const void*>(data + 1), size - 1);
    WordSet words;
    char errorMessage[g_ErrorTextSize];
    errorMessage[0] = '\0';
    const status_t status =
        app.GetWordsFromPositionIO(&stream, g_MemoryBufferName, words, errorMessage);

    Check(status <= 0);
    if (status == B_OK)
        Check(!words.empty());
    else
        Check(strnlen(errorMessage, sizeof errorMessage) > 0 &&
              strnlen(errorMessage, sizeof errorMessage) < sizeof errorMessage);
    for (const std::string& word : words)
        Check(KeepsTheWordRules(app, word));
    if (app.m_TokenizeMode != Whole)
        CheckReadersAgree(app, data + 1, size - 1);
    Check(!app.m_DatabaseHasChanged && !app.m_SettingsHaveChanged);
    return 0;
}
