// The client's exit statuses and its one-line complaints on the standard
// error stream, which every part of the client shares.
#pragma once

#include <string>

namespace client {

inline constexpr const char* kProgramName = "chaffwick-script";

enum ExitCode { kSucceeded = 0, kFailed = 1, kUsageError = 2, kNoAnswer = 3 };

// filter's statuses, as bogofilter's: by the verdict; kNotScored when the
// message went out unscored; kMessageNotPassed when it could not be read or
// written whole.
enum FilterExitCode { kSpam = 0, kGenuine = 1, kUnsure = 2, kNotScored = 3, kMessageNotPassed = 4 };

// Prints "chaffwick-script: PROBLEM" and returns kUsageError: for a value
// that cannot be sent, where the usage would not help.
int InputError(const std::string& problem);

} // namespace client
