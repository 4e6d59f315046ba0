// The scripting message that the options describe: the command and its
// property, with the value converted as the server's command line converts
// it, or read whole from a file or the standard input.
#pragma once

#include "ClientOptions.h"

#include <Message.h>

namespace client {

// kSucceeded, kUsageError for a value that cannot be read or sent, or
// kFailed when the message cannot hold it; the problem is reported.
int BuildCommand(const Options& options, BMessage* command);

} // namespace client
