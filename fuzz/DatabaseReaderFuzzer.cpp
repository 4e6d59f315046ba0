// Loads arbitrary bytes as a database file. The reader must never crash,
// hang or read out of bounds, and must leave a store that keeps its rules.
#include "ErrorText.h"
#include "FuzzApplication.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Fixture {
    std::string databasePath;
    CWKApp* app = nullptr;
    char errorText[g_ErrorTextSize] = {};
};

// Built once, around the run's one application object.
Fixture& TheFixture() {
    static Fixture* fixture = [] {
        auto* made = new Fixture;
        made->databasePath = FuzzHomeDirectory() + "/Database";
        made->app = &FuzzApplication();
        made->app->m_DatabaseFileName = made->databasePath.c_str();
        return made;
    }();
    return *fixture;
}

void CheckStore(const CWKApp& app) {
    if (app.m_DatabaseHasChanged || app.m_WordCount != app.m_WordMap.size())
        abort();
    for (const auto& [word, statistics] : app.m_WordMap) {
        if (word.empty() || word.size() > g_MaxWordLength ||
            word.find_first_of(std::string("\0\t\n", 3)) != std::string::npos)
            abort();
        if ((statistics.genuineCount == 0 && statistics.spamCount == 0) ||
            statistics.age < app.m_OldestAge || app.m_WordMap.Find(word) != &statistics)
            abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fixture& fixture = TheFixture();
    FILE* file = fopen(fixture.databasePath.c_str(), "wb");
    if (file == nullptr)
        abort();
    if (size > 0 && fwrite(data, 1, size, file) != size)
        abort();
    fclose(file);

    const status_t status = fixture.app->LoadSaveDatabase(true, fixture.errorText);
    CheckStore(*fixture.app);
    // A load that fails among the words leaves no word behind.
    if (status != B_OK && !fixture.app->m_WordMap.empty())
        abort();
    fixture.app->MakeDatabaseEmpty();
    return 0;
}
