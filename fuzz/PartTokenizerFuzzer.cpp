// Tokenizes arbitrary bytes as a message: the first byte picks the tokenize
// mode, the rest is the message. Tokenizing must never crash, hang or read
// out of bounds; every word must keep the word rules, a success must have
// words and a failure a text.
#include "CWKApp.h"
#include "Globals.h"

#include <DataIO.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr size_t kErrorMessageSize = 2048;

void Check(bool condition) {
    if (!condition)
        abort();
}

// One application object for the whole run, in a private temporary home, so
// that it meets neither the user's files nor a running server.
class FuzzHome {
public:
    FuzzHome() {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/chaffwick-fuzz-XXXXXX";
        Check(mkdtemp(pattern.data()) != nullptr);
        m_Root = pattern;
        for (const char* name :
             {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
            setenv(name, m_Root.c_str(), 1);
        g_CommandLineMode = true; // messages go to the error stream, never to an alert
        m_App = std::make_unique<CWKApp>();
        Check(m_App->InitCheck() == B_OK);
    }

    ~FuzzHome() {
        // Tokenizing changes nothing, so the destructor has nothing to save.
        m_App->m_SettingsHaveChanged = false;
        m_App->m_DatabaseHasChanged = false;
        m_App.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_Root, ignored);
    }

    CWKApp& App() { return *m_App; }

private:
    std::string m_Root;
    std::unique_ptr<CWKApp> m_App;
};

CWKApp& App() {
    static FuzzHome home;
    return home.App();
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    CWKApp& app = App();
    app.m_TokenizeMode = TokenizeModes(data[0] % g_TokenizeModeCount);
    BMemoryIO stream(static_cast<const void*>(data + 1), size - 1);
    WordSet words;
    char errorMessage[kErrorMessageSize];
    errorMessage[0] = '\0';
    const status_t status =
        app.GetWordsFromPositionIO(&stream, "Memory Buffer", words, errorMessage);

    Check(status <= 0);
    if (status == B_OK)
        Check(!words.empty());
    else
        Check(strnlen(errorMessage, sizeof errorMessage) > 0 &&
              strnlen(errorMessage, sizeof errorMessage) < sizeof errorMessage);
    for (const std::string& word : words)
        Check(KeepsTheWordRules(app, word));
    Check(!app.m_DatabaseHasChanged && !app.m_SettingsHaveChanged);
    return 0;
}
