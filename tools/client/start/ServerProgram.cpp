// Finding the server program.
#include "ServerProgram.h"

#include <climits>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace client {

namespace {

// Finds the server executable by testing folders one at a time. The test takes absolute folders
// only, so a hit is an absolute path that holds whatever the working directory becomes, and the
// caller's string is written only on a hit. An empty result means that no folder passed.
bool IsProgramIn(const std::string& folder, std::string* program) {
    if (folder.empty() || folder[0] != '/')
        return false;
    const std::string candidate = folder + "/" + kServerProgramName;
    struct stat info;
    if (stat(candidate.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        access(candidate.c_str(), X_OK) != 0)
        return false;
    *program = candidate;
    return true;
}

} // namespace

std::string OwnProgramFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path));
    // readlink adds no NUL and cuts a long path silently, so a full buffer counts as a failure.
    if (length <= 0 || size_t(length) >= sizeof(path))
        return std::string();
    const std::string_view program(path, size_t(length));
    const size_t slash = program.rfind('/');
    return slash == std::string_view::npos ? std::string()
                                           : std::string(program.substr(0, slash == 0 ? 1 : slash));
}

std::string FindServerProgram(const std::string& ownFolder, const char* searchPath) {
    std::string program;
    if (IsProgramIn(ownFolder, &program))
        return program;
    std::string_view folders = searchPath != nullptr ? searchPath : "";
    while (!folders.empty()) {
        // "/usr/bin::bin:/opt" tries /usr/bin and /opt; the empty entry and "bin" fail the test.
        const size_t colon = folders.find(':');
        if (IsProgramIn(std::string(folders.substr(0, colon)), &program))
            return program;
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
    }
    return std::string();
}

} // namespace client
