// Walking folders and Maildirs for their files.
#include "PathWalk.h"

#include <Errors.h>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace client {

namespace {

bool IsFolder(const std::string& path) {
    struct stat node = {};
    return stat(path.c_str(), &node) == 0 && S_ISDIR(node.st_mode);
}

// folder/name, however many slashes the folder's path ends in.
std::string Join(const std::string& folder, const std::string& name) {
    const size_t end = folder.find_last_not_of('/');
    return (end == std::string::npos ? "" : folder.substr(0, end + 1)) + "/" + name;
}

bool IsMaildir(const std::string& folder) {
    return IsFolder(Join(folder, "cur")) && IsFolder(Join(folder, "new"));
}

// The names in the folder that do not begin with a dot, sorted.
status_t VisibleNames(const std::string& folder, std::vector<std::string>* names) {
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr)
        return StatusFromErrno();
    while (const dirent* entry = readdir(listing)) {
        if (entry->d_name[0] != '.')
            names->push_back(entry->d_name);
    }
    closedir(listing);
    std::sort(names->begin(), names->end());
    return B_OK;
}

bool IsLink(const std::string& path) {
    struct stat node = {};
    return lstat(path.c_str(), &node) == 0 && S_ISLNK(node.st_mode);
}

void AddFiles(const std::string& folder, bool descend, std::vector<WalkedPath>* found);

void AddFolder(const std::string& folder, bool recursive, std::vector<WalkedPath>* found) {
    if (!IsMaildir(folder)) {
        AddFiles(folder, recursive, found);
        return;
    }
    for (const char* leaf : {"cur", "new"})
        AddFiles(Join(folder, leaf), false, found);
}

// An entry that cannot be looked at (gone meanwhile, say) is listed all the
// same: reading it tells why.
void AddFiles(const std::string& folder, bool descend, std::vector<WalkedPath>* found) {
    std::vector<std::string> names;
    const status_t status = VisibleNames(folder, &names);
    if (status != B_OK) {
        found->push_back({folder, status});
        return;
    }
    for (const std::string& name : names) {
        const std::string path = Join(folder, name);
        struct stat node = {};
        const bool known = stat(path.c_str(), &node) == 0;
        if (!known || S_ISREG(node.st_mode))
            found->push_back({path, B_OK});
        else if (S_ISDIR(node.st_mode) && descend && !IsLink(path))
            AddFolder(path, true, found);
    }
}

} // namespace

std::vector<WalkedPath> WalkPaths(const std::vector<const char*>& paths, bool recursive) {
    std::vector<WalkedPath> found;
    for (const char* path : paths) {
        if (IsFolder(path))
            AddFolder(path, recursive, &found);
        else
            found.push_back({path, B_OK});
    }
    return found;
}

} // namespace client
