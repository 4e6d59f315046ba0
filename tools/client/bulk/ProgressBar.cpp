// Drawing the progress bar.
#include "ProgressBar.h"

#include <cstdio>

#include <unistd.h>

namespace client {

namespace {

// Redraws a one-line bar in place: Show builds the text at intervals and Draw prints it, while
// m_Drawn tells Hide and Restore whether there is a bar to wipe and bring back.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kWidth = 30;
// Back to the line's start, and the rest of the line wiped.
constexpr const char* kLineStart = "\r";
constexpr const char* kWipe = "\r\033[K";

} // namespace

ProgressBar::ProgressBar() : m_Terminal(isatty(STDERR_FILENO) == 1), m_LastDrawn(Clock::now()) {}

void ProgressBar::Show(uint64_t done, uint64_t messages) {
    if (!m_Terminal || m_Total == 0)
        return;
    const Clock::time_point now = Clock::now();
    if (now - m_LastDrawn < kRedrawInterval)
        return;
    m_LastDrawn = now;
    // Capped because done may pass the total, as with an mbox read from a pipe. Done 50 of 200
    // fills 50 * 30 / 200 = 7 places and shows 25%.
    const uint64_t part = done >= m_Total ? m_Total : done;
    const int filled = int(part * kWidth / m_Total);
    m_Text = "[" + std::string(filled, '#') + std::string(kWidth - filled, '.') + "] " +
             std::to_string(part * 100 / m_Total) + "%  " + std::to_string(messages) +
             (messages == 1 ? " message" : " messages");
    Draw();
}

void ProgressBar::Draw() {
    // Wiping after the text removes what is left of a longer one.
    fprintf(stderr, "%s%s\033[K", kLineStart, m_Text.c_str());
    fflush(stderr);
    m_Drawn = true;
}

void ProgressBar::Hide() {
    if (!m_Drawn)
        return;
    fputs(kWipe, stderr);
    fflush(stderr);
}

void ProgressBar::Restore() {
    if (m_Drawn)
        Draw();
}

void ProgressBar::Clear() {
    Hide();
    m_Drawn = false;
}

} // namespace client
