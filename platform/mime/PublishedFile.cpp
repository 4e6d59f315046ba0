/*
 * Keeps a file equal to given content, or absent, and searches colon-separated folder lists.
 * Existing content is compared first, so callers can skip follow-up work when nothing changed.
 */
#include "PublishedFile.h"

#include <Directory.h>
#include <WholeFile.h>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Published files are small; anything larger is not one of ours.
constexpr size_t kPublishedFileLimit = 16 * 1024 * 1024;
constexpr const char* kDefaultDataFolders = "/usr/local/share:/usr/share";

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

status_t RemoveIfPresent(const std::string& path, bool* changed) {
    // Sets changed only on a real removal, so the caller must clear it first; a file already gone
    // counts as success.
    if (unlink(path.c_str()) == 0) {
        *changed = true;
        return B_OK;
    }
    return errno == ENOENT ? B_OK : StatusFromErrno();
}

} // namespace

namespace BPrivate {

status_t UpdatePublishedFile(const std::string& path, const std::string* content, bool* changed) {
    *changed = false;
    if (content == nullptr)
        return RemoveIfPresent(path, changed);
    std::string existing;
    // A file that cannot be read or exceeds the limit counts as different and is replaced.
    if (ReadWholeFile(path.c_str(), kPublishedFileLimit, &existing) == B_OK && existing == *content)
        return B_OK;
    status_t status = create_directory(path.substr(0, path.rfind('/')).c_str(), 0700);
    if (status == B_OK)
        status = ReplaceWholeFile(path.c_str(), *content, 0644);
    *changed = status == B_OK;
    return status;
}

std::string FirstInFolders(std::string_view folders, const std::string& relative,
                           bool (*accept)(const std::string& path)) {
    while (!folders.empty()) {
        const size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        // The last folder has no colon, so the whole rest is dropped and the loop ends. With
        // "/a:b:/c", "b" is skipped because it is relative.
        folders.remove_prefix(colon == std::string_view::npos ? folders.size() : colon + 1);
        if (folder.empty() || folder[0] != '/')
            continue;
        std::string candidate = std::string(folder) + "/" + relative;
        if (accept(candidate))
            return candidate;
    }
    return "";
}

bool IsInstalledSystemWide(const std::string& relative) {
    const char* folders = getenv("XDG_DATA_DIRS");
    // An empty variable counts as unset.
    if (folders == nullptr || folders[0] == '\0')
        folders = kDefaultDataFolders;
    return !FirstInFolders(folders, relative, IsRegularFile).empty();
}

} // namespace BPrivate
