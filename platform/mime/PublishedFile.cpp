#include "PublishedFile.h"

#include <Directory.h>
#include <WholeFile.h>

#include <cerrno>
#include <unistd.h>

namespace {

// Published files are small; anything larger is not one of ours.
constexpr size_t kPublishedFileLimit = 16 * 1024 * 1024;

status_t RemoveIfPresent(const std::string& path, bool* changed) {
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
    if (ReadWholeFile(path.c_str(), kPublishedFileLimit, &existing) == B_OK && existing == *content)
        return B_OK;
    status_t status = create_directory(path.substr(0, path.rfind('/')).c_str(), 0700);
    if (status == B_OK)
        status = ReplaceWholeFile(path.c_str(), *content, 0644);
    *changed = status == B_OK;
    return status;
}

} // namespace BPrivate
