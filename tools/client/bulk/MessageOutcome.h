// What became of one message of a train or score command.
#pragma once

#include <Errors.h>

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

    // A failure: what could not be done, and the status's text.
    static MessageOutcome Failure(const std::string& what, status_t status) {
        return {Result::Failed, what + " (" + StatusText(status) + ")"};
    }

    Result result = Result::Failed;
    // Why it failed or was skipped, or how a training moved a message.
    std::string detail;
    float ratio = 0;    // of a scored message
    int exitStatus = 0; // of a stopped run
};

} // namespace client
