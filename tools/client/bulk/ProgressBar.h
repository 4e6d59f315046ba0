// A progress bar on the standard error stream, for a long train or score
// run watched on a terminal: redrawn in place at most ten times a second,
// first after a tenth of a second (so a short run never shows one), and
// wiped at the end. Where the standard error stream is no terminal it does
// nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace client {

class ProgressBar {
public:
    ProgressBar();

    // What done counts up to (files, or the bytes of mbox files); 0 for
    // unknown, which shows no bar.
    void SetTotal(uint64_t total) { m_Total = total; }

    void Show(uint64_t done, uint64_t messages);

    // Around a line written to a standard output that is the same terminal:
    // the bar is wiped and drawn again below the line.
    void Hide();
    void Restore();

    // Wipes the bar for good.
    void Clear();

private:
    void Draw();

    using Clock = std::chrono::steady_clock;

    bool m_Terminal;
    uint64_t m_Total = 0;
    Clock::time_point m_LastDrawn;
    std::string m_Text; // the bar as last drawn
    bool m_Drawn = false;
};

} // namespace client
