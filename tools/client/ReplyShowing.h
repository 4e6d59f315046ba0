// The reply printed as the server's own command line prints it, or, for a
// command the application did not take at all, why; then, when the
// application is ChaffwickServer, the nearest command it knows.
#pragma once

#include "ClientOptions.h"

#include <Message.h>

namespace client {

// kSucceeded when the command succeeded, else kFailed.
int ShowReply(const Options& options, BMessage* reply);

// False when the command succeeded; true after saying on the standard error
// stream why it did not, as --result does.
bool ReportFailure(const Options& options, BMessage* reply);

} // namespace client
