/*
 * Turns path text into an absolute path without redundant slashes, kept in m_Path while m_Status
 * is B_OK. The overloads for directories, refs and entries hand their path text to the text
 * overload, which either cleans the slashes in memory or asks the file system through Normalize.
 * Failures in SetTo go through Fail, which empties the path and keeps the reason.
 */
#include "Path.h"

#include "Directory.h"
#include "Entry.h"
#include "ParentPath.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every component fits a leaf name.
bool ComponentsFit(const std::string& path) {
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end - start > size_t(B_FILE_NAME_LENGTH - 1))
            return false;
        start = end + 1;
    }
    return true;
}

// Looks at whole components only: "/a/../b" needs normalising, while "/a/..b" and "/a//b" do not,
// since doubled slashes are left to CleanSlashes.
bool NeedsNormalizing(const std::string& path) {
    if (path[0] != '/')
        return true;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string_view component(path.data() + start, end - start);
        if (component == "." || component == "..")
            return true;
        start = end + 1;
    }
    return false;
}

// Removes doubled and trailing slashes.
std::string CleanSlashes(const std::string& path) {
    std::string clean;
    for (char c : path) {
        // A slash is dropped when the last kept character is one: "//a///b/" becomes "/a/b/", and
        // the step after the loop takes off the last slash. A lone "/" stays.
        if (c != '/' || clean.empty() || clean.back() != '/')
            clean += c;
    }
    if (clean.size() > 1 && clean.back() == '/')
        clean.pop_back();
    return clean;
}

status_t RealPath(const std::string& path, std::string* result) {
    // With a null buffer realpath allocates the result, so it has to be freed here.
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return StatusFromErrno();
    *result = resolved;
    free(resolved);
    return B_OK;
}

// Makes path absolute against the current directory and resolves its parent
// directories (which must exist); the leaf stays as it is unless it is "."
// or "..".
status_t Normalize(const std::string& path, std::string* result) {
    // With the current directory "/home/u", "docs/../a.txt" becomes "/home/u/docs/../a.txt"; its
    // parent "/home/u/docs/.." resolves to "/home/u" and the result is "/home/u/a.txt". The leaf
    // need not exist, and a link there is not followed.
    std::string absolute = path;
    if (path[0] != '/') {
        char* cwd = getcwd(nullptr, 0);
        if (cwd == nullptr)
            return StatusFromErrno();
        absolute = std::string(cwd) + "/" + path;
        free(cwd);
    }
    absolute = CleanSlashes(absolute);
    if (absolute == "/") {
        *result = absolute;
        return B_OK;
    }
    size_t slash = absolute.rfind('/');
    std::string leaf = absolute.substr(slash + 1);
    if (leaf == "." || leaf == "..")
        return RealPath(absolute, result);
    std::string parent;
    // For a path such as "/a" the text before the slash is empty, which realpath would refuse, so
    // the root is named outright.
    status_t status = RealPath(slash == 0 ? "/" : absolute.substr(0, slash), &parent);
    if (status != B_OK)
        return status;
    struct stat info;
    // realpath also succeeds on a regular file, so without this check a path beneath a file would
    // be accepted.
    if (stat(parent.c_str(), &info) != 0)
        return StatusFromErrno();
    if (!S_ISDIR(info.st_mode))
        return B_NOT_A_DIRECTORY;
    *result = parent == "/" ? "/" + leaf : parent + "/" + leaf;
    return B_OK;
}

} // namespace

BPath::BPath() = default;

BPath::BPath(const char* path, const char* leaf, bool normalize) {
    SetTo(path, leaf, normalize);
}

BPath::BPath(const BDirectory* directory, const char* leaf, bool normalize) {
    SetTo(directory, leaf, normalize);
}

BPath::BPath(const entry_ref* ref) {
    SetTo(ref);
}

BPath::BPath(const BEntry* entry) {
    SetTo(entry);
}

status_t BPath::SetTo(const char* path, const char* leaf, bool normalize) {
    if (path == nullptr || path[0] == '\0' || (leaf != nullptr && leaf[0] == '/'))
        return Fail(B_BAD_VALUE);
    // Both arguments are copied before m_Path changes, so they may point into this object's own
    // path.
    std::string full = path;
    if (leaf != nullptr && leaf[0] != '\0')
        full += "/" + std::string(leaf);
    if (!ComponentsFit(full))
        return Fail(B_NAME_TOO_LONG);
    std::string result;
    if (normalize || NeedsNormalizing(full)) {
        status_t status = Normalize(full, &result);
        if (status != B_OK)
            return Fail(status);
    } else {
        result = CleanSlashes(full);
    }
    // Checked again because the current directory and resolved links can bring in names that the
    // first check did not see. The path must also leave room for a closing NUL.
    if (result.size() >= size_t(B_PATH_NAME_LENGTH) || !ComponentsFit(result))
        return Fail(B_NAME_TOO_LONG);
    m_Path = result;
    m_Status = B_OK;
    return B_OK;
}

status_t BPath::SetTo(const BDirectory* directory, const char* leaf, bool normalize) {
    if (directory == nullptr)
        return Fail(B_BAD_VALUE);
    if (directory->InitCheck() != B_OK)
        return Fail(B_NO_INIT);
    return SetTo(directory->PathName(), leaf, normalize);
}

status_t BPath::SetTo(const entry_ref* ref) {
    if (ref == nullptr)
        return Fail(B_BAD_VALUE);
    return SetTo(ref->Path());
}

status_t BPath::SetTo(const BEntry* entry) {
    entry_ref ref;
    status_t status = entry != nullptr ? entry->GetRef(&ref) : B_BAD_VALUE;
    return status == B_OK ? SetTo(&ref) : Fail(status);
}

void BPath::Unset() {
    m_Path = "";
    m_Status = B_NO_INIT;
}

// A failed append leaves the path as it was.
status_t BPath::Append(const char* path, bool normalize) {
    if (m_Status != B_OK)
        return B_NO_INIT;
    if (path == nullptr || path[0] == '/')
        return B_BAD_VALUE;
    // Building a separate object keeps this path intact on failure. An empty path adds no
    // component.
    BPath appended(m_Path.String(), path, normalize);
    if (appended.InitCheck() != B_OK)
        return appended.InitCheck();
    *this = appended;
    return B_OK;
}

const char* BPath::Path() const {
    return m_Status == B_OK ? m_Path.String() : nullptr;
}

const char* BPath::Leaf() const {
    if (m_Status != B_OK)
        return nullptr;
    // A path with status B_OK starts with a slash, so strrchr finds one: "/usr/lib" gives "lib"
    // and the root gives an empty string.
    return strrchr(m_Path.String(), '/') + 1;
}

status_t BPath::GetParent(BPath* parent) const {
    return SetToParentOf(parent, m_Status, m_Path);
}

bool BPath::operator==(const BPath& other) const {
    // Two unset paths are equal even when their statuses differ; an unset path never equals a set
    // one.
    if (m_Status != B_OK || other.m_Status != B_OK)
        return m_Status != B_OK && other.m_Status != B_OK;
    return m_Path == other.m_Path;
}

status_t BPath::Fail(status_t status) {
    m_Path = "";
    m_Status = status;
    return status;
}
