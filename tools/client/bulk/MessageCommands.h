// The commands that train and score one message, by its file or its text,
// and what their replies say. Each goes to the server through SendCommand.
#pragma once

#include "ClientOptions.h"
#include "MessageOutcome.h"

#include <string>
#include <string_view>

namespace client {

// "spam" or "genuine", as the lines of a run name a class.
inline const char* ClassWord(bool spam) {
    return spam ? "spam" : "genuine";
}

// Trains the file at the absolute path with set Spam or set Genuine; the
// server's attribute rules apply.
MessageOutcome TrainFile(const Options& options, const std::string& path, bool spam);

// Scores the file at the absolute path with set Evaluate.
MessageOutcome ScoreFile(const Options& options, const std::string& path);

// Scores a message's text with set EvaluateString, or, when a string value
// cannot carry it (a NUL byte, too large), from a spool file.
MessageOutcome ScoreText(const Options& options, std::string_view text);

// What training from the memory needs of the server: the path of its
// database file, and whether it counts classified files again. False with
// the outcome that every message of the run gets when it cannot be had.
struct TrainingSettings {
    std::string databaseFile;
    bool ignorePreviousClassification = false;
};
bool AskTrainingSettings(const Options& options, TrainingSettings* settings,
                         MessageOutcome* failure);

} // namespace client
