// The output of a train or score run: one line per message on the standard
// output, tab-separated with the name last but for a reason, so that sort
// and cut take it apart:
//     trained <TAB> NAME [<TAB> moved from genuine]
//     skipped <TAB> NAME <TAB> already classified as spam
//     0.998317 <TAB> NAME                      (score: the spam ratio)
//     failed <TAB> NAME <TAB> WHY
// NAME is the file as it was given or found, "MBOX:OFFSET" for a message of
// an mbox file (the byte offset of its "From " line), "-" for the standard
// input. At the end a summary goes to the standard error stream, where it
// does not mix with the lines that a pipe sorts; meanwhile the progress bar
// shows there on a terminal.
#pragma once

#include "MessageOutcome.h"
#include "ProgressBar.h"

#include <cstdint>
#include <string>

namespace client {

class RunReport {
public:
    enum class Kind { Training, Scoring };

    explicit RunReport(Kind kind);

    // What the progress counts up to, and how far it got (see ProgressBar).
    void SetProgressTotal(uint64_t total) { m_Bar.SetTotal(total); }
    void Progress(uint64_t done) { m_Bar.Show(done, m_Messages); }

    // Prints the message's line and counts it.
    void Add(const std::string& name, const MessageOutcome& outcome);

    // Wipes the bar and prints the summary; the exit status: stoppedStatus
    // when the run was stopped, else 1 when a message failed, else 0.
    int Finish(int stoppedStatus);

private:
    void PrintLine(const std::string& line);

    Kind m_Kind;
    bool m_OutputIsTerminal;
    ProgressBar m_Bar;
    uint64_t m_Messages = 0;
    uint64_t m_Done = 0; // trained or scored
    uint64_t m_Skipped = 0;
    uint64_t m_Failed = 0;
};

} // namespace client
