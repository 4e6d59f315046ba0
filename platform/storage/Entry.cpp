/*
 * Represents a file system entry as a normalised path and a status, without holding a descriptor.
 * The SetTo forms that succeed end in the one that takes a path, which stores both; Fail empties
 * the path and records the reason, and the other methods consult the status before they use the
 * path. Nothing about the file is cached: each query asks the file system again, so an entry may
 * name something that does not exist yet or is gone. An entry_ref carries the same path as a plain
 * value.
 */
#include "Entry.h"

#include "Directory.h"
#include "ParentPath.h"
#include "Path.h"
#include "RelativePath.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the kernel follows in one lookup.
constexpr int kMaxLinkHops = 40;

// Follows symbolic links from path, also a chain of them, until it reaches
// an entry that is not a link (or does not exist).
status_t FollowLinks(BPath* path) {
    for (int hops = 0;; hops++) {
        struct stat info;
        // A missing entry is a good end, not an error: a dangling link resolves to the path its
        // target would have.
        if (lstat(path->Path(), &info) != 0)
            return errno == ENOENT ? B_OK : StatusFromErrno();
        if (!S_ISLNK(info.st_mode))
            return B_OK;
        // hops counts the links already followed, so 40 are followed and a 41st gives
        // B_LINK_LIMIT. This is also what ends a loop of links.
        if (hops == kMaxLinkHops)
            return B_LINK_LIMIT;
        char target[PATH_MAX];
        ssize_t length = readlink(path->Path(), target, sizeof(target));
        if (length < 0)
            return StatusFromErrno();
        // readlink neither terminates the text nor reports that it cut it short, so a completely
        // filled buffer has to count as too long.
        if (size_t(length) >= sizeof(target))
            return B_NAME_TOO_LONG;
        std::string next(target, size_t(length));
        if (next.empty())
            return B_ENTRY_NOT_FOUND;
        // A relative target counts from the directory that holds the link: /a/l pointing to "b"
        // leads to /a/b.
        if (next[0] != '/')
            next = ParentOf(path->Path()) + "/" + next;
        status_t status = path->SetTo(next.c_str(), nullptr, true);
        if (status != B_OK)
            return status;
    }
}

// rename(2) that refuses to replace an existing target unless clobber.
status_t RenameEntry(const char* from, const char* to, bool clobber) {
    // With RENAME_NOREPLACE the kernel checks the target and renames in one step.
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, clobber ? 0 : RENAME_NOREPLACE) == 0)
        return B_OK;
    // With clobber no flag was passed, so EINVAL cannot mean an unsupported flag and is final.
    if (errno != EINVAL || clobber)
        return StatusFromErrno();
    // Some file systems (NFS among them) cannot refuse atomically; check
    // first there. EINVAL for other reasons comes back from rename itself.
    struct stat info;
    // lstat does not follow links, so even a dangling link at the target counts as existing and is
    // not replaced.
    if (lstat(to, &info) == 0)
        return B_FILE_EXISTS;
    return rename(from, to) == 0 ? B_OK : StatusFromErrno();
}

} // namespace

entry_ref::entry_ref(const char* absolutePath)
    : path(absolutePath != nullptr ? absolutePath : "") {}

// The result points into path and is good only until the ref changes or goes away. "/a/b" gives
// "b"; a path without a slash gives all of itself.
const char* entry_ref::Name() const {
    const char* slash = strrchr(path.String(), '/');
    return slash != nullptr ? slash + 1 : path.String();
}

BEntry::BEntry() = default;

BEntry::BEntry(const char* path, bool traverse) {
    SetTo(path, traverse);
}

BEntry::BEntry(const entry_ref* ref, bool traverse) {
    SetTo(ref, traverse);
}

BEntry::BEntry(const BDirectory* directory, const char* path, bool traverse) {
    SetTo(directory, path, traverse);
}

// Does not require the entry to exist. The new path is worked out in a local, so m_Path changes
// only when the outcome is known.
status_t BEntry::SetTo(const char* path, bool traverse) {
    if (path == nullptr)
        return Fail(B_BAD_VALUE);
    BPath normalized(path, nullptr, true);
    status_t status = normalized.InitCheck();
    if (status == B_OK && traverse)
        status = FollowLinks(&normalized);
    if (status != B_OK)
        return Fail(status);
    m_Path = normalized.Path();
    m_Status = B_OK;
    return B_OK;
}

status_t BEntry::SetTo(const entry_ref* ref, bool traverse) {
    return ref != nullptr ? SetTo(ref->Path(), traverse) : Fail(B_BAD_VALUE);
}

status_t BEntry::SetTo(const BDirectory* directory, const char* path, bool traverse) {
    BPath resolved = PathAgainstDirectory(directory, path);
    if (resolved.InitCheck() != B_OK)
        return Fail(resolved.InitCheck());
    return SetTo(resolved.Path(), traverse);
}

void BEntry::Unset() {
    Fail(B_NO_INIT);
}

bool BEntry::Exists() const {
    struct stat info;
    // Looks at the entry itself, so a link exists even when its target does not.
    return m_Status == B_OK && lstat(m_Path.String(), &info) == 0;
}

bool BEntry::IsFile() const {
    struct stat info;
    // A link to a file is not a file here, since lstat describes the link; setting the entry with
    // traverse gives the target instead.
    return m_Status == B_OK && lstat(m_Path.String(), &info) == 0 && S_ISREG(info.st_mode);
}

bool BEntry::IsDirectory() const {
    struct stat info;
    return m_Status == B_OK && lstat(m_Path.String(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool BEntry::IsSymLink() const {
    struct stat info;
    return m_Status == B_OK && lstat(m_Path.String(), &info) == 0 && S_ISLNK(info.st_mode);
}

status_t BEntry::GetRef(entry_ref* ref) const {
    if (ref == nullptr)
        return B_BAD_VALUE;
    if (m_Status != B_OK)
        return B_NO_INIT;
    ref->path = m_Path;
    return B_OK;
}

status_t BEntry::GetPath(BPath* path) const {
    if (path == nullptr)
        return B_BAD_VALUE;
    if (m_Status != B_OK)
        return B_NO_INIT;
    return path->SetTo(m_Path.String());
}

// The buffer must hold B_FILE_NAME_LENGTH bytes. For the root nothing follows the slash, so the
// name is empty.
status_t BEntry::GetName(char* buffer) const {
    if (buffer == nullptr)
        return B_BAD_VALUE;
    if (m_Status != B_OK)
        return B_NO_INIT;
    // Paths are normalised on setting, so the leaf always fits.
    snprintf(buffer, size_t(B_FILE_NAME_LENGTH), "%s", strrchr(m_Path.String(), '/') + 1);
    return B_OK;
}

status_t BEntry::GetParent(BEntry* parent) const {
    return SetToParentOf(parent, m_Status, m_Path);
}

status_t BEntry::GetParent(BDirectory* parent) const {
    return SetToParentOf(parent, m_Status, m_Path);
}

status_t BEntry::GetSize(off_t* size) const {
    if (size == nullptr)
        return B_BAD_VALUE;
    if (m_Status != B_OK)
        return B_NO_INIT;
    struct stat info;
    // For a link this gives the length of its target's path, not the size of the target.
    if (lstat(m_Path.String(), &info) != 0)
        return StatusFromErrno();
    *size = info.st_size;
    return B_OK;
}

// A leaf name or relative path is taken against the entry's directory, an
// absolute path as it stands.
status_t BEntry::Rename(const char* path, bool clobber) {
    if (m_Status != B_OK)
        return B_NO_INIT;
    if (path == nullptr || path[0] == '\0')
        return B_BAD_VALUE;
    // Entry /a/b renamed to "c" becomes /a/c, whatever the working directory is.
    BPath target = path[0] == '/' ? BPath(path) : BPath(ParentOf(m_Path.Std()).c_str(), path);
    if (target.InitCheck() != B_OK)
        return target.InitCheck();
    status_t status = RenameEntry(m_Path.String(), target.Path(), clobber);
    // The entry follows the file to its new path; after a failure it still names the old one.
    if (status == B_OK)
        m_Path = target.Path();
    return status;
}

status_t BEntry::Remove() {
    if (m_Status != B_OK)
        return B_NO_INIT;
    // unlink comes first because it removes a link itself, even one that points to a directory.
    if (unlink(m_Path.String()) == 0)
        return B_OK;
    // Linux answers EISDIR when unlink meets a directory. rmdir then removes it only if it is
    // empty. The entry keeps its path after removal, so Exists turns false while the entry stays
    // set.
    if (errno != EISDIR)
        return StatusFromErrno();
    return rmdir(m_Path.String()) == 0 ? B_OK : StatusFromErrno();
}

status_t BEntry::Fail(status_t status) {
    m_Path = "";
    m_Status = status;
    return status;
}

status_t get_ref_for_path(const char* path, entry_ref* ref) {
    if (ref == nullptr)
        return B_BAD_VALUE;
    BEntry entry(path, false);
    // GetRef would only say B_NO_INIT for an entry that could not be set; InitCheck gives the
    // actual reason, such as B_BAD_VALUE for a null path. On failure ref is left as it was.
    return entry.GetRef(ref) == B_OK ? B_OK : entry.InitCheck();
}
