// Finding and making the client's folders.
#include "UserDirectories.h"

#include "RuntimeDirectory.h"

#include <Directory.h>

#include <cstdlib>

namespace client {

namespace {

status_t BaseDirectory(const char* variable, const char* belowHome, std::string* base) {
    const char* value = getenv(variable);
    // An empty or relative value counts as unset, so the folder never depends on the current
    // directory.
    if (value != nullptr && value[0] == '/') {
        *base = value;
        return B_OK;
    }
    const char* home = getenv("HOME");
    // belowHome brings its own leading slash: "/home/u" and "/.cache" give "/home/u/.cache".
    if (home != nullptr && home[0] == '/') {
        *base = std::string(home) + belowHome;
        return B_OK;
    }
    return BPrivate::ApplicationRuntimeDirectory(base);
}

} // namespace

// The caller's string first receives the base directory and is then extended, so after a failure
// it may hold a partial result; only B_OK makes it usable.
status_t ClientDirectory(const char* variable, const char* belowHome, std::string* directory) {
    const status_t status = BaseDirectory(variable, belowHome, directory);
    if (status != B_OK)
        return status;
    *directory += "/chaffwick";
    return create_directory(directory->c_str(), 0700);
}

status_t ClientCacheDirectory(std::string* directory) {
    return ClientDirectory("XDG_CACHE_HOME", "/.cache", directory);
}

status_t ClientStateDirectory(std::string* directory) {
    return ClientDirectory("XDG_STATE_HOME", "/.local/state", directory);
}

} // namespace client
