// Loading, emptying and saving a database of a million words shaped like
// those of mail, and the heap the store takes per word.
#include "CWKApp.h"
#include "DatabaseFile.h"
#include "ErrorText.h"
#include "PrivateHome.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kWordCount = 1000000;

// Mostly lowercase words of ordinary length, some capitalised, some with
// digits, host and address pieces, and some with UTF-8 letters.
std::string RealisticWord(std::mt19937& random) {
    static const char kLower[] = "etaoinshrdlcumwfgypbvkjxqz";
    std::geometric_distribution<int> extraLength(0.18);
    const int length = std::min(3 + extraLength(random), int(g_MaxWordLength));
    std::string word;
    const unsigned kind = random() % 100;
    for (int i = 0; int(word.size()) < length; i++) {
        const unsigned pick = random() % 100;
        if (kind < 4 && pick < 25)
            word += "\xC3\xA9"; // an accented letter, two bytes
        else if (kind < 12 && pick < 30)
            word += char('0' + random() % 10);
        else if (kind < 18 && i > 0 && pick < 12)
            word += random() % 2 ? '.' : '-';
        else if (kind < 30 && i == 0)
            word += char('A' + random() % 26);
        else
            word += kLower[std::min<unsigned>(random() % 26, random() % 26)];
    }
    word.resize(std::min(word.size(), g_MaxWordLength));
    return word;
}

// The counts of real databases: most words were seen once or twice.
uint32 RealisticCount(std::mt19937& random) {
    std::geometric_distribution<uint32> count(0.5);
    return count(random);
}

// One application for every benchmark, in a private home removed at exit,
// with the words in its store and in its database file.
class BenchDatabase {
public:
    BenchDatabase() {
        m_Directory = bench_support::MakePrivateHome();
        if (m_Directory.empty())
            abort();

        m_App = new CWKApp;
        m_App->m_DatabaseFileName = (m_Directory + "/Database").c_str();
        std::mt19937 random(20240101);
        while (m_App->m_WordMap.size() < kWordCount) {
            StatisticsStruct statistics = {uint32(random() % 100000), RealisticCount(random),
                                           RealisticCount(random)};
            if (statistics.genuineCount == 0 && statistics.spamCount == 0)
                statistics.spamCount = 1;
            m_App->m_WordMap.AppendUnindexed(RealisticWord(random), statistics);
        }
        m_App->m_WordMap.IndexLoadedWords();
        m_App->m_WordCount = uint32(m_App->m_WordMap.size());
        m_App->m_TotalGenuineMessages = 60000;
        m_App->m_TotalSpamMessages = 40000;
        m_App->m_DatabaseHasChanged = true;
        if (m_App->SaveDatabaseIfNeeded(m_ErrorText) != B_OK)
            abort();
    }

    // The application is not destroyed: the store is saved already.

    CWKApp& App() { return *m_App; }
    char* ErrorText() { return m_ErrorText; }
    std::string BackupPath() const { return m_Directory + "/Database.backup 0"; }
    off_t FileSize() const {
        struct stat info;
        return stat((m_Directory + "/Database").c_str(), &info) == 0 ? info.st_size : 0;
    }

private:
    std::string m_Directory;
    CWKApp* m_App = nullptr;
    char m_ErrorText[g_ErrorTextSize] = {};
};

BenchDatabase& Database() {
    static BenchDatabase database;
    return database;
}

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_LoadDatabase(benchmark::State& state) {
    BenchDatabase& database = Database();
    CWKApp& app = database.App();
    double bytesPerWord = 0;
    for (auto _ : state) {
        state.PauseTiming();
        app.MakeDatabaseEmpty();
        const size_t heapBefore = HeapInUse();
        state.ResumeTiming();

        if (app.LoadSaveDatabase(true, database.ErrorText()) != B_OK)
            state.SkipWithError(database.ErrorText());

        state.PauseTiming();
        bytesPerWord = double(HeapInUse() - heapBefore) / double(app.m_WordMap.size());
        state.ResumeTiming();
    }
    state.counters["words"] = double(app.m_WordMap.size());
    state.counters["bytes_per_word"] = bytesPerWord;
    state.counters["file_MB"] = double(database.FileSize()) / 1e6;
}
BENCHMARK(BM_LoadDatabase)->Unit(benchmark::kMillisecond)->Iterations(5);

// Emptying a loaded store, as the end of a process does.
void BM_EmptyDatabase(benchmark::State& state) {
    BenchDatabase& database = Database();
    CWKApp& app = database.App();
    for (auto _ : state) {
        state.PauseTiming();
        if (app.LoadSaveDatabase(true, database.ErrorText()) != B_OK)
            state.SkipWithError(database.ErrorText());
        state.ResumeTiming();

        app.MakeDatabaseEmpty();
    }
}
BENCHMARK(BM_EmptyDatabase)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveDatabase(benchmark::State& state) {
    BenchDatabase& database = Database();
    CWKApp& app = database.App();
    if (app.m_WordMap.empty() && app.LoadSaveDatabase(true, database.ErrorText()) != B_OK)
        state.SkipWithError(database.ErrorText());
    for (auto _ : state) {
        state.PauseTiming();
        unlink(database.BackupPath().c_str()); // keeps one backup, not ten
        app.m_DatabaseHasChanged = true;
        state.ResumeTiming();

        if (app.SaveDatabaseIfNeeded(database.ErrorText()) != B_OK)
            state.SkipWithError(database.ErrorText());
    }
    state.counters["words"] = double(app.m_WordMap.size());
}
BENCHMARK(BM_SaveDatabase)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
