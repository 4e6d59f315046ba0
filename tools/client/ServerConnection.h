// Sending one scripting message to the application the options name and
// waiting for its reply, with the client's complaints when that fails.
#pragma once

#include "ClientOptions.h"

#include <Message.h>

namespace client {

// kSucceeded with the reply; kNoAnswer when no application runs (and none
// could be started, when the options ask for ChaffwickServer to be started)
// or it did not answer, kUsageError for a signature that is not one, kUsageError when
// the command is too large to send; the problem is reported.
int SendCommand(const Options& options, BMessage* command, BMessage* reply);

} // namespace client
