// Which ChaffwickServer program the client starts when none runs: the one
// beside the client first, since a build tree and an installed copy keep
// both programs in one folder, then the first one on PATH. Folders of PATH
// that are not absolute (the empty one means the working directory) are
// skipped: a mail filter runs in whatever folder it was started in.
#pragma once

#include <string>

namespace client {

inline constexpr const char* kServerProgramName = "ChaffwickServer";

// The folder of the running program, from /proc/self/exe; empty when it
// cannot be read.
std::string OwnProgramFolder();

// The first executable regular file named kServerProgramName in ownFolder
// (when not empty), then in the folders of searchPath (a PATH value; may be
// null); empty when there is none.
std::string FindServerProgram(const std::string& ownFolder, const char* searchPath);

} // namespace client
