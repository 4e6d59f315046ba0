// chaffwick-script filter: one message from the standard input to the
// standard output, with the server's verdict in its header, for a mail
// delivery agent (procmail, maildrop, a Sieve filter). The message is never
// lost: whatever keeps it from being scored, it goes out byte for byte as it
// came, with at most one field saying that it was not scored.
#pragma once

#include "ClientOptions.h"

namespace client {

// One of the filter's exit statuses (FilterExitCode), or kSucceeded under
// --exit-zero once the whole message went out.
int RunFilter(const Options& options);

} // namespace client
