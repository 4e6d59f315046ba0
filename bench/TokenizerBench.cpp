// Word extraction speed on synthetic mail: mode Whole through TokenizeWhole,
// the word rules alone through AddWordsToSet, and every tokenize mode through
// GetWordsFromPositionIO.
#include "CWKApp.h"
#include "ErrorText.h"
#include "MailCorpus.h"
#include "PrivateHome.h"

#include <DataIO.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kCorpusSeed = 2002;
constexpr size_t kCorpusBytes = 20 << 20;

// The application object, in a private temporary home.
CWKApp& App() {
    static const std::unique_ptr<CWKApp> app = [] {
        if (bench_support::MakePrivateHome().empty())
            abort();
        auto made = std::make_unique<CWKApp>();
        if (made->InitCheck() != B_OK)
            abort();
        return made;
    }();
    return *app;
}

const std::vector<std::string>& Corpus() {
    static const std::vector<std::string> corpus =
        mail_corpus::GenerateCorpus(kCorpusSeed, kCorpusBytes);
    return corpus;
}

void ReportCorpus(benchmark::State& state, size_t words) {
    const size_t bytes = mail_corpus::CorpusBytes(Corpus());
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
    state.counters["messages"] = double(Corpus().size());
    state.counters["messages/s"] = benchmark::Counter(double(state.iterations() * Corpus().size()),
                                                      benchmark::Counter::kIsRate);
    state.counters["words/message"] = double(words) / double(Corpus().size());
}

// The tokenizers that read a message from a stream.
using StreamTokenizer = status_t (CWKApp::*)(BPositionIO*, const char*, WordSet&, char*);

// Every message of the corpus through tokenize into a set of its own, as
// training and evaluation do.
void TokenizeCorpus(benchmark::State& state, StreamTokenizer tokenize) {
    CWKApp& app = App();
    char errorMessage[g_ErrorTextSize];
    size_t words = 0;
    for (auto _ : state) {
        words = 0;
        for (const std::string& mail : Corpus()) {
            BMemoryIO stream(mail.data(), mail.size());
            WordSet set;
            if ((app.*tokenize)(&stream, g_MemoryBufferName, set, errorMessage) != B_OK) {
                state.SkipWithError(errorMessage);
                return;
            }
            words += set.size();
        }
    }
    ReportCorpus(state, words);
}

void BM_TokenizeWhole(benchmark::State& state) {
    TokenizeCorpus(state, &CWKApp::TokenizeWhole);
}
BENCHMARK(BM_TokenizeWhole)->Unit(benchmark::kMillisecond);

void BM_AddWordsToSet(benchmark::State& state) {
    CWKApp& app = App();
    size_t words = 0;
    for (auto _ : state) {
        words = 0;
        for (const std::string& mail : Corpus()) {
            WordSet set;
            app.AddWordsToSet(mail.data(), uint32(mail.size()), set);
            words += set.size();
        }
    }
    ReportCorpus(state, words);
}
BENCHMARK(BM_AddWordsToSet)->Unit(benchmark::kMillisecond);

// Every message in the tokenize mode given as the argument, as training and
// evaluation read it.
void BM_GetWordsFromPositionIO(benchmark::State& state) {
    CWKApp& app = App();
    app.m_TokenizeMode = TokenizeModes(state.range(0));
    state.SetLabel(g_TokenizeModeNames[state.range(0)]);
    TokenizeCorpus(state, &CWKApp::GetWordsFromPositionIO);
}
BENCHMARK(BM_GetWordsFromPositionIO)
    ->DenseRange(0, g_TokenizeModeCount - 1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
