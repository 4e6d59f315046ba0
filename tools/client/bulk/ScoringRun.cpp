// Running a score command.
#include "ScoringRun.h"

#include "MessageCommands.h"
#include "MessageRun.h"

namespace client {

// Scores the messages of a run by wiring ScoreFile and ScoreText into RunOverMessages; the lambdas
// hold options by reference, which stays valid until it returns.
int RunScoring(const Options& options) {
    RunReport report(RunReport::Kind::Scoring);
    const MessageWork work{[&](const std::string& path) { return ScoreFile(options, path); },
                           [&](std::string_view text) { return ScoreText(options, text); }};
    return RunOverMessages(options, work, report);
}

} // namespace client
