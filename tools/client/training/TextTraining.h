// Training messages given as text (the standard input, the messages of an
// mbox) with the training memory: each goes to the server as a spool file,
// marked with the class that the memory remembers for it, so that the
// server's own rules for a classified file apply. Trained the same way
// again, it is skipped (unless the server's IgnorePreviousClassification is
// on); trained the other way, the server moves its counts.
#pragma once

#include "ClientOptions.h"
#include "MessageOutcome.h"
#include "TrainingMemory.h"

#include <optional>
#include <string_view>

namespace client {

class TextTraining {
public:
    explicit TextTraining(const Options& options) : m_Options(options) {}

    // The first message asks the server for its database and its
    // IgnorePreviousClassification and reads the memory; when that fails,
    // every message gets that outcome.
    MessageOutcome Train(std::string_view text, bool spam);

private:
    std::optional<MessageOutcome> Start();
    MessageOutcome TrainRemembered(std::string_view text, bool spam);

    const Options& m_Options;
    bool m_Started = false;
    std::optional<MessageOutcome> m_StartFailure;
    std::optional<TrainingMemory> m_Memory;
    bool m_CountingAgain = false; // the server ignores earlier classes
};

// Trains one message's text as spam or genuine with the memory.
MessageOutcome TrainMessageText(const Options& options, std::string_view text, bool spam);

} // namespace client
