// chaffwick-script filter: one message from the standard input to the
// standard output, with the server's verdict in its header, for a mail
// delivery agent (procmail, maildrop, a Sieve filter). The message is never
// lost: whatever keeps it from being scored, it goes out byte for byte as it
// came, with at most one field saying that it was not scored.
#pragma once

#include "ClientOptions.h"

#include <string>
#include <string_view>

namespace client {

// The message as the filter found it before marking it: without a leading
// mbox "From " line (which delivery into a Maildir drops) and without the
// fields of the filter's names. A message trained by the filter and later
// from the mail client is then one message to the training memory, and the
// verdict's own words are never trained.
std::string UnmarkedMessage(std::string_view message, const FilterOptions& filter);

// One of the filter's exit statuses (FilterExitCode), or kSucceeded under
// --exit-zero once the whole message went out.
// With --auto-train, a message whose verdict is spam or genuine is then
// trained so, through the training memory; a failure to train is reported
// and leaves the status as it was.
int RunFilter(const Options& options);

} // namespace client
