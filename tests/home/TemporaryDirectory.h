// Private temporary homes for test, benchmark and fuzzer runs, so that a run
// never meets the user's settings, databases or running server. Built for
// the tests, the benchmarks and the fuzz targets alike; it needs no test
// framework.
#pragma once

#include <string>

namespace testing_support {

// The variables that point a program at its home: HOME and the XDG
// configuration, data, cache, state and runtime directories.
inline constexpr int kHomeVariableCount = 6;
extern const char* const g_HomeVariables[kHomeVariableCount];

// Makes a fresh directory named PREFIX-XXXXXX under the system's temporary
// directory. Returns its path, or an empty string (errno set) when it cannot
// be made.
std::string MakeTemporaryDirectory(const char* prefix);

// As MakeTemporaryDirectory, and points every one of g_HomeVariables at the
// new directory.
std::string MakePrivateHome(const char* prefix);

} // namespace testing_support
