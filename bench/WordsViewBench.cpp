// One full redraw of the words view, 590 by 300 pixels, over a database of a
// million words: a redraw walks only the rows it shows, so its cost does not
// grow with the database.
#include "CWKApp.h"
#include "PrivateHome.h"
#include "WordsView.h"

#include <ViewAccess.h>
#include <Window.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <thread>

namespace {

constexpr uint32 kWordCount = 1000000;
constexpr bigtime_t kDrawPatience = 10000000;

// The application without its start-up work: no pulses and no window of
// its own.
class QuietApp : public CWKApp {
public:
    void ReadyToRun() override {}
};

// Five lowercase letters per word, spread over the alphabet's range, so
// every word is distinct and the map is as deep as a real one.
std::string WordNumber(uint32 number) {
    std::string word(5, 'a');
    for (uint32 rest = number * 11, place = 5; place-- > 0; rest /= 26)
        word[place] = char('a' + rest % 26);
    return word;
}

// The application, its loop in a thread of its own, and the view in a
// shown window; made once for the run.
class BenchWindow {
public:
    BenchWindow() {
        if (bench_support::MakePrivateHome().empty())
            abort();
        m_App = new QuietApp;
        for (uint32 number = 0; number < kWordCount; number++)
            *m_App->m_WordMap.FindOrAdd(WordNumber(number)) =
                StatisticsStruct{number % 60000, number % 7, number % 5};
        m_App->m_WordCount = uint32(m_App->m_WordMap.size());
        m_App->m_TotalGenuineMessages = 30000;
        m_App->m_TotalSpamMessages = 30000;
        m_App->m_OldestAge = 0;
        m_Loop = std::thread([this] { m_App->Run(); });

        m_Window = new BWindow(BRect(30, 30, 619, 329), "Words", B_DOCUMENT_WINDOW, 0);
        m_View = new WordsView(m_Window->Bounds());
        m_Window->AddChild(m_View);
        m_Window->Show();
    }

    ~BenchWindow() {
        if (m_Window->Lock())
            m_Window->Quit();
        if (m_App->Lock()) {
            m_App->Quit();
            m_App->Unlock();
        }
        m_Loop.join();
        delete m_App;
    }

    // Invalidates the whole view and waits until it is drawn and shown.
    bool Redraw() {
        if (!m_Window->Lock())
            return false;
        m_View->Invalidate();
        m_Window->Unlock();
        return BPrivate::ViewAccess::WaitForUpdates(m_Window, kDrawPatience) == B_OK;
    }

private:
    QuietApp* m_App = nullptr;
    std::thread m_Loop;
    BWindow* m_Window = nullptr;
    WordsView* m_View = nullptr;
};

void BM_WordsViewRedraw(benchmark::State& state) {
    static BenchWindow window;
    window.Redraw(); // the first draw of the window
    for (auto _ : state) {
        if (!window.Redraw())
            state.SkipWithError("The window did not draw in time.");
    }
    state.counters["words"] = kWordCount;
}
BENCHMARK(BM_WordsViewRedraw)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
