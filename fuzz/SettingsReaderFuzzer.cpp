// Loads arbitrary bytes as the settings file. Loading must never crash or
// hang, must leave both modes in range whatever the file says, and must not
// make the program write anything when it ends.
#include "FuzzApplication.h"
#include "Globals.h"
#include "Settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition)
        abort();
}

// The settings file of the run's one application object.
const std::string& SettingsFile() {
    static const std::string path = [] {
        const std::string directory = FuzzApplication().m_SettingsDirectoryPath.Path();
        std::filesystem::create_directories(directory);
        return directory + "/" + g_SettingsFileName;
    }();
    return path;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = fopen(path.c_str(), "wb");
    Check(file != nullptr);
    Check(fwrite(data, 1, size, file) == size);
    Check(fclose(file) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CWKApp& app = FuzzApplication();
    WriteFile(SettingsFile(), data, size);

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
