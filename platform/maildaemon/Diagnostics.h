// Diagnostics: the daemon's exit statuses and its lines on standard error,
// each "chaffwick-maildaemon: TEXT".
#pragma once

#include <string>

namespace MailDaemon {

constexpr const char* kProgramName = "chaffwick-maildaemon";

enum ExitStatus : int {
    kExitSuccess = 0,
    kExitSomeNotSent = 1, // send ran, and at least one message failed
    kExitUsage = 2,       // bad command line
    kExitNotCarriedOut = 3,
};

void ReportError(const std::string& text);
// Reports text with a hint to --help and returns kExitUsage.
int UsageError(const std::string& text);

} // namespace MailDaemon
