// The loop of a train or score run over the messages that its options name:
// the files of its paths (PathWalk), the messages of its mbox files
// (MboxReader), or the one message, or mbox, on the standard input. A
// message held in memory may have up to 256 MiB, as a string value.
#pragma once

#include "ClientOptions.h"
#include "MessageOutcome.h"
#include "RunReport.h"

#include <functional>
#include <string>
#include <string_view>

namespace client {

struct MessageWork {
    // A message file, by its absolute path.
    std::function<MessageOutcome(const std::string& path)> file;
    // A message's text.
    std::function<MessageOutcome(std::string_view text)> text;
};

// Runs the work on every message, each reported as it is done; stops when
// no server answers. Returns the exit status of RunReport::Finish.
int RunOverMessages(const Options& options, const MessageWork& work, RunReport& report);

} // namespace client
