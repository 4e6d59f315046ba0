// Running a train command.
#include "TrainingRun.h"

#include "MessageCommands.h"
#include "MessageRun.h"
#include "TextTraining.h"

namespace client {

// Trains the messages of a run: files go to TrainFile by path, texts to one TextTraining object
// that the lambda uses by reference for the whole run.
int RunTraining(const Options& options) {
    TextTraining texts(options);
    RunReport report(RunReport::Kind::Training);
    const MessageWork work{
        [&](const std::string& path) { return TrainFile(options, path, options.spam); },
        [&](std::string_view text) { return texts.Train(text, options.spam); }};
    return RunOverMessages(options, work, report);
}

} // namespace client
