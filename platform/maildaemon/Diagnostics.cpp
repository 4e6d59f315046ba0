// Diagnostics: the daemon's lines on standard error.
#include "Diagnostics.h"

#include <cstdio>

namespace MailDaemon {

void ReportError(const std::string& text) {
    fprintf(stderr, "%s: %s\n", kProgramName, text.c_str());
}

int UsageError(const std::string& text) {
    ReportError(text);
    fprintf(stderr, "Try '%s --help' for more information.\n", kProgramName);
    return kExitUsage;
}

} // namespace MailDaemon
