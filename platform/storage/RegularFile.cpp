/*
 * Maps a file's mode, given directly or looked up by path, to a status.
 */
#include "RegularFile.h"

#include <sys/stat.h>

namespace BPrivate {

status_t RegularFileStatus(mode_t mode) {
    if (S_ISREG(mode))
        return B_OK;
    return S_ISDIR(mode) ? B_IS_A_DIRECTORY : B_BAD_TYPE;
}

status_t NonRegularFileStatus(const char* path) {
    struct stat info;
    // Any stat failure gives B_OK, not only a missing file.
    if (path == nullptr || stat(path, &info) != 0)
        return B_OK;
    return RegularFileStatus(info.st_mode);
}

} // namespace BPrivate
