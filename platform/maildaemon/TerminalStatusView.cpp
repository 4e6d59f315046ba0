// TerminalStatusView: drawing the progress bar or the plain lines.
#include "TerminalStatusView.h"

#include <algorithm>

namespace MailDaemon {

namespace {

constexpr int kBarWidth = 30;

} // namespace

TerminalStatusView::TerminalStatusView(FILE* stream, bool terminal)
    : m_Stream(stream), m_Terminal(terminal) {}

std::string TerminalStatusView::Figures() const {
    return std::to_string(ItemsDone()) + "/" + std::to_string(TotalItems()) + " messages, " +
           std::to_string(Progress()) + "/" + std::to_string(Maximum()) + " bytes";
}

void TerminalStatusView::Update() {
    if (!IsAnnounced())
        return;
    if (!m_Terminal) {
        // Update also runs when only the byte count has moved; comparing with the last count
        // written keeps that to one line per change in messages done.
        if (ItemsDone() == m_LinesFor)
            return;
        m_LinesFor = ItemsDone();
        fprintf(m_Stream, "%s\n", Figures().c_str());
        fflush(m_Stream);
        return;
    }
    // The share of bytes when they were announced, else of messages.
    const double done = Maximum() > 0      ? double(Progress()) / Maximum()
                        : TotalItems() > 0 ? double(ItemsDone()) / TotalItems()
                                           : 0.0;
    // Rounds down: 45 of 200 bytes give 0.225 * 30 = 6.75, so 6 marks and 24 blanks. The clamp
    // keeps both lengths from going negative when more is done than was announced.
    const int filled = int(std::clamp(done, 0.0, 1.0) * kBarWidth);
    // The carriage return without a newline lets the next bar overwrite this one; the flush is
    // needed because no line end pushes it out.
    fprintf(m_Stream, "\r[%s%s] %s", std::string(size_t(filled), '#').c_str(),
            std::string(size_t(kBarWidth - filled), ' ').c_str(), Figures().c_str());
    fflush(m_Stream);
    m_BarShown = true;
}

void TerminalStatusView::Finish() {
    if (m_BarShown)
        fputc('\n', m_Stream);
    // A second call then adds no empty line.
    m_BarShown = false;
}

} // namespace MailDaemon
