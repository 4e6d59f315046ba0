// One poll of the main window's controls view with nothing changed: what an
// idle window costs the program at each of its pulses.
#include "CWKApp.h"
#include "ControlMetrics.h"
#include "ControlsView.h"
#include "DatabaseWindow.h"
#include "Globals.h"
#include "PrivateHome.h"

#include <benchmark/benchmark.h>

namespace {

void BM_IdlePoll(benchmark::State& state) {
    if (bench_support::MakePrivateHome().empty()) {
        state.SkipWithError("no private home");
        return;
    }
    // Reports go to the error stream; the window is never shown, so its
    // thread does not run and this thread holds its lock.
    g_CommandLineMode = true;
    CWKApp app;
    app.DefaultSettings();
    g_ServerMode = false;
    if (!MeasureControlMetrics()) {
        state.SkipWithError("no interface");
        return;
    }
    auto* window = new DatabaseWindow();
    ControlsView* view = window->m_ControlsViewPntr;
    // The first poll fills every control; the later ones find nothing new.
    view->PollServerForChanges();
    for (auto _ : state)
        view->PollServerForChanges();
    window->Quit();
}
BENCHMARK(BM_IdlePoll)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
