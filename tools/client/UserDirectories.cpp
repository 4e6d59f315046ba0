// Finding and making the user's cache and state directories.
#include "UserDirectories.h"

#include "RuntimeDirectory.h"

#include <Directory.h>
#include <Errors.h>

#include <cstdlib>

namespace client {

namespace {

status_t BaseDirectory(UserBase base, std::string* path) {
    const bool cache = base == UserBase::Cache;
    const char* variable = getenv(cache ? "XDG_CACHE_HOME" : "XDG_STATE_HOME");
    if (variable != nullptr && variable[0] == '/') {
        *path = variable;
        return B_OK;
    }
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        *path = std::string(home) + (cache ? "/.cache" : "/.local/state");
        return B_OK;
    }
    return BPrivate::ApplicationRuntimeDirectory(path);
}

} // namespace

status_t PrivateUserDirectory(UserBase base, const char* leaves, std::string* path) {
    const status_t status = BaseDirectory(base, path);
    if (status != B_OK)
        return status;
    *path += '/';
    *path += leaves;
    return create_directory(path->c_str(), 0700);
}

} // namespace client
