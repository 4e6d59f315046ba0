// TerminalStatusView: the progress of a run on a stream. On a terminal a bar
// with the figures is redrawn in place at every change; elsewhere each
// message done gives one plain line ("N/M messages, B/T bytes"). A run
// whose producer announced nothing shows nothing.
#pragma once

#include <StatusView.h>

#include <cstdio>
#include <string>

namespace MailDaemon {

class TerminalStatusView : public Gullwing::Mail::StatusView {
public:
    TerminalStatusView(FILE* stream, bool terminal);

    // Ends the bar's line, when one was drawn.
    void Finish();
    // "N/M messages, B/T bytes".
    std::string Figures() const;

protected:
    void Update() override;

private:
    FILE* m_Stream;
    bool m_Terminal;
    bool m_BarShown = false;
    int32 m_LinesFor = 0; // messages done when the last plain line was written
};

} // namespace MailDaemon
