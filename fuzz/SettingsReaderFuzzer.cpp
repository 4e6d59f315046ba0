// Loads arbitrary bytes as the settings file. Loading must never crash or
// hang, must leave both modes in range whatever the file says, and must not
// make the program write anything when it ends.
#include "CWKApp.h"
#include "Globals.h"
#include "Settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition)
        abort();
}

// One application object for the whole run, in a private temporary home, so
// that it meets neither the user's settings nor a running server.
class FuzzHome {
public:
    FuzzHome() {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/chaffwick-fuzz-XXXXXX";
        Check(mkdtemp(pattern.data()) != nullptr);
        m_Root = pattern;
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
            setenv(name, m_Root.c_str(), 1);
        g_CommandLineMode = true; // messages go to the error stream, never to an alert
        m_App = std::make_unique<CWKApp>();
        Check(m_App->InitCheck() == B_OK);
        const std::string directory = m_App->m_SettingsDirectoryPath.Path();
        std::filesystem::create_directories(directory);
        m_SettingsFile = directory + "/" + g_SettingsFileName;
    }

    ~FuzzHome() {
        // Nothing changed is left for the destructor to save.
        m_App->m_SettingsHaveChanged = false;
        m_App->m_DatabaseHasChanged = false;
        m_App.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_Root, ignored);
    }

    CWKApp& App() { return *m_App; }
    const std::string& SettingsFile() const { return m_SettingsFile; }

private:
    std::string m_Root;
    std::string m_SettingsFile;
    std::unique_ptr<CWKApp> m_App;
};

FuzzHome& Home() {
    static FuzzHome home;
    return home;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = fopen(path.c_str(), "wb");
    Check(file != nullptr);
    Check(fwrite(data, 1, size, file) == size);
    Check(fclose(file) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzHome& home = Home();
    CWKApp& app = home.App();
    WriteFile(home.SettingsFile(), data, size);

    const status_t status = app.LoadSaveSettings(true);
    Check(app.m_ScoringMode >= 0 && app.m_ScoringMode < g_ScoringModeCount);
    Check(app.m_TokenizeMode >= 0 && app.m_TokenizeMode < g_TokenizeModeCount);
    // A load that succeeds matches the file; one that fails leaves the
    // defaults, which still differ from it.
    Check(app.m_SettingsHaveChanged == (status != B_OK));
    Check(!app.m_DatabaseHasChanged);

    app.m_SettingsHaveChanged = false;
    return 0;
}
