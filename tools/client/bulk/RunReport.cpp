// Printing the lines and the summary of a run.
#include "RunReport.h"

#include "ClientExit.h"
#include "ReplyPrinting.h"

#include <cstdio>

#include <unistd.h>

namespace client {

namespace {

using Result = MessageOutcome::Result;

// Turns outcomes into output: Add counts each one and prints its line, and Finish sums up and
// picks the exit status. Lines go to standard output, the bar and the summary to standard error;
// as both may be the same terminal, PrintLine has to order them by hand.
std::string Line(const std::string& name, const MessageOutcome& outcome) {
    std::string line;
    switch (outcome.result) {
    case Result::Trained:
        line = "trained";
        break;
    case Result::Skipped:
        line = "skipped";
        break;
    case Result::Scored:
        // The ratio as the server's own lines print it.
        AppendNumber(&line, outcome.ratio);
        break;
    case Result::Failed:
    case Result::Stopped:
        line = "failed";
        break;
    }
    line += '\t' + name;
    if (!outcome.detail.empty())
        line += '\t' + outcome.detail;
    return line + '\n';
}

} // namespace

RunReport::RunReport(Kind kind) : m_Kind(kind), m_OutputIsTerminal(isatty(STDOUT_FILENO) == 1) {}

// The bar is wiped first and the line flushed before the bar returns; left in the stdout buffer,
// the line would come out over the redrawn bar.
void RunReport::PrintLine(const std::string& line) {
    if (m_OutputIsTerminal)
        m_Bar.Hide();
    fwrite(line.data(), 1, line.size(), stdout);
    if (m_OutputIsTerminal) {
        fflush(stdout);
        m_Bar.Restore();
    }
}

void RunReport::Add(const std::string& name, const MessageOutcome& outcome) {
    m_Messages++;
    // The last branch counts Trained and Scored alike; Stopped does not get here, since
    // Runner::Take holds it back.
    if (outcome.result == Result::Skipped)
        m_Skipped++;
    else if (outcome.result == Result::Failed)
        m_Failed++;
    else
        m_Done++;
    PrintLine(Line(name, outcome));
}

int RunReport::Finish(int stoppedStatus) {
    m_Bar.Clear();
    fflush(stdout);
    if (m_Kind == Kind::Scoring) {
        fprintf(stderr, "scored %llu, failed %llu\n", (unsigned long long)m_Done,
                (unsigned long long)m_Failed);
    } else {
        fprintf(stderr, "trained %llu, skipped as already classified %llu, failed %llu\n",
                (unsigned long long)m_Done, (unsigned long long)m_Skipped,
                (unsigned long long)m_Failed);
        if (m_Skipped > 0)
            fprintf(stderr,
                    "(to train the skipped ones again: %s set "
                    "IgnorePreviousClassification true, and false afterwards)\n",
                    kProgramName);
    }
    // A stopped run outranks failed messages: with two failures and then a stop, the stop's status
    // is returned, not kFailed.
    if (stoppedStatus != kSucceeded)
        return stoppedStatus;
    return m_Failed > 0 ? kFailed : kSucceeded;
}

} // namespace client
