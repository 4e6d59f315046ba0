// Paths given relative to a directory, as the storage classes take them.
#pragma once

#include "Directory.h"
#include "Path.h"

// An absolute path stands as it is; a relative one is taken against the
// directory. The result's InitCheck tells whether that worked.
inline BPath PathAgainstDirectory(const BDirectory* directory, const char* path) {
    BPath result;
    if (path != nullptr && path[0] == '/')
        result.SetTo(path);
    else if (path == nullptr)
        result.SetTo(static_cast<const char*>(nullptr));
    else
        result.SetTo(directory, path);
    return result;
}
