// The copies of this build's ChaffwickServer that a test's clients started
// on their own (detached, so no test holds their process), found by their
// program and their home, and stopped at the test's end.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

// Where a symbolic link points, or empty.
std::string LinkTarget(const std::string& link);

// The environment of a process, each variable with its trailing NUL.
std::string EnvironmentOf(pid_t pid);

// The real path of the server that the client finds beside itself.
std::string ServerProgram();

// The running copies of the build's ChaffwickServer whose HOME is home; a
// copy that has ended but is not reaped has no executable.
std::vector<pid_t> DetachedServers(const std::string& home);

// SIGTERM, which saves and exits, then SIGKILL for a copy that hangs, each
// waited for up to ten seconds.
void StopDetachedServers(const std::string& home);

} // namespace testing_support
