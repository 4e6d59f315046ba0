// A private temporary home for a benchmark run.
#pragma once

#include <string>

namespace bench_support {

// Makes a fresh directory under the system's temporary directory, points
// HOME and every XDG directory at it, and removes it with its content at
// exit, so that the run never meets the user's settings, databases or
// running server. Returns its path, or an empty string (errno set) if it
// cannot be made. Called once per run.
std::string MakePrivateHome();

} // namespace bench_support
