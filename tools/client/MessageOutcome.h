// What became of one message of a train or score command.
#pragma once

#include <string>
#include <utility>

namespace client {

struct MessageOutcome {
    enum class Result {
        Trained,
        Skipped, // already classified as asked
        Scored,
        Failed,
        Stopped, // no server answered, or it cannot be asked: the run ends
    };
    MessageOutcome() = default;
    MessageOutcome(Result result, std::string detail = {})
        : result(result), detail(std::move(detail)) {}

    Result result = Result::Failed;
    // Why it failed or was skipped, or how a training moved a message.
    std::string detail;
    float ratio = 0;    // of a scored message
    int exitStatus = 0; // of a stopped run
};

} // namespace client
