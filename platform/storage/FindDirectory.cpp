#include "FindDirectory.h"

#include "Directory.h"
#include "Path.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// $HOME, or the home directory of the user's passwd entry without it.
status_t HomeDirectory(std::string* result) {
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        *result = home;
        return B_OK;
    }
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? size_t(bufferSize) : 16384);
    passwd entry;
    passwd* found = nullptr;
    int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] == '\0')
        return error != 0 ? StatusFromErrno(error) : B_ENTRY_NOT_FOUND;
    *result = found->pw_dir;
    return B_OK;
}

// An XDG base directory: the variable when it holds an absolute path (the
// XDG rules say to ignore a relative one), otherwise the default below home.
status_t XdgDirectory(const char* variable, const char* defaultBelowHome, std::string* result) {
    const char* value = getenv(variable);
    if (value != nullptr && value[0] == '/') {
        *result = value;
        return B_OK;
    }
    status_t status = HomeDirectory(result);
    if (status == B_OK)
        *result += defaultBelowHome;
    return status;
}

status_t TempDirectory(std::string* result) {
    const char* value = getenv("TMPDIR");
    *result = value != nullptr && value[0] != '\0' ? value : "/tmp";
    return B_OK;
}

status_t DirectoryPath(directory_which which, std::string* result) {
    switch (which) {
    case B_USER_DIRECTORY:
        return HomeDirectory(result);
    case B_USER_SETTINGS_DIRECTORY:
        return XdgDirectory("XDG_CONFIG_HOME", "/.config", result);
    case B_USER_DATA_DIRECTORY:
        return XdgDirectory("XDG_DATA_HOME", "/.local/share", result);
    case B_USER_CACHE_DIRECTORY:
        return XdgDirectory("XDG_CACHE_HOME", "/.cache", result);
    case B_USER_STATE_DIRECTORY:
        return XdgDirectory("XDG_STATE_HOME", "/.local/state", result);
    case B_SYSTEM_TEMP_DIRECTORY:
        return TempDirectory(result);
    }
    return B_BAD_VALUE;
}

} // namespace

// Directories are created private to the user: the XDG rules ask that of
// theirs, and Debian makes home directories so too.
status_t find_directory(directory_which which, BPath* path, bool createIt) {
    if (path == nullptr)
        return B_BAD_VALUE;
    std::string directory;
    status_t status = DirectoryPath(which, &directory);
    if (status == B_OK && createIt)
        status = create_directory(directory.c_str(), 0700);
    if (status == B_OK)
        status = path->SetTo(directory.c_str());
    return status;
}
