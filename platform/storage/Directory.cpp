/*
 * Opens a directory as a node and lists, finds and creates entries in it. The SetTo forms lead to
 * the one that takes a path, which opens the node and then a directory stream on a duplicate of
 * its descriptor. GetNextEntry, GetNextRef, Rewind and CountEntries share that stream and its
 * position, so each affects the others. Finding and creating go by path, taken against this
 * directory. The free function create_directory needs no open directory.
 */
#include "Directory.h"

#include "File.h"
#include "Path.h"
#include "RelativePath.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsDotEntry(const char* name) {
    return strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
}

// The flavour of the node at path, itself if it is a link; 0 when missing.
uint32 NodeFlavor(const char* path) {
    struct stat info;
    // Any failure of lstat counts as missing, also a parent directory that may not be searched.
    if (lstat(path, &info) != 0)
        return 0;
    if (S_ISDIR(info.st_mode))
        return B_DIRECTORY_NODE;
    // Whatever is neither a directory nor a link, such as a device or a socket, counts as a file.
    return S_ISLNK(info.st_mode) ? B_SYMLINK_NODE : B_FILE_NODE;
}

} // namespace

BDirectory::BDirectory() = default;

BDirectory::BDirectory(const char* path) {
    SetTo(path);
}

BDirectory::BDirectory(const entry_ref* ref) {
    SetTo(ref);
}

BDirectory::BDirectory(const BEntry* entry) {
    SetTo(entry);
}

BDirectory::BDirectory(const BDirectory* directory, const char* path) {
    SetTo(directory, path);
}

BDirectory::~BDirectory() {
    CloseListing();
}

// The listing reads through a descriptor of its own, so that the node's
// descriptor keeps serving attributes.
status_t BDirectory::SetTo(const char* path) {
    // Closing first leaves m_Dir null if the open below fails, so that listing calls give
    // B_NO_INIT instead of entries of the previous directory.
    CloseListing();
    status_t status = OpenNode(path, O_RDONLY | O_DIRECTORY);
    if (status != B_OK)
        return status;
    // fdopendir takes over the descriptor it is given and closedir closes it, so the node's own
    // must not be passed.
    int fd = fcntl(Descriptor(), F_DUPFD_CLOEXEC, 0);
    DIR* listing = fd >= 0 ? fdopendir(fd) : nullptr;
    if (listing == nullptr) {
        // The status is taken before close, which may overwrite errno. After a failed fdopendir
        // the duplicate is still ours to close.
        status = StatusFromErrno();
        if (fd >= 0)
            close(fd);
        return InitFailed(status);
    }
    m_Dir = listing;
    return B_OK;
}

status_t BDirectory::SetTo(const entry_ref* ref) {
    return SetTo(BPath(ref));
}

status_t BDirectory::SetTo(const BEntry* entry) {
    return SetTo(BPath(entry));
}

status_t BDirectory::SetTo(const BDirectory* directory, const char* path) {
    return SetTo(PathAgainstDirectory(directory, path));
}

status_t BDirectory::SetTo(const BPath& path) {
    if (path.InitCheck() != B_OK) {
        // The path form of SetTo is not reached in this case, so the old listing has to be closed
        // here.
        CloseListing();
        return InitFailed(path.InitCheck());
    }
    return SetTo(path.Path());
}

void BDirectory::Unset() {
    CloseListing();
    BNode::Unset();
}

void BDirectory::CloseListing() {
    if (m_Dir != nullptr)
        closedir(m_Dir);
    m_Dir = nullptr;
}

BString BDirectory::ChildPath(const char* name) const {
    BString path(PathName());
    // The root already ends in a slash: "etc" becomes "/etc", not "//etc". An empty name gives the
    // directory's path with a slash at its end, which Contains uses.
    if (path != "/")
        path += "/";
    path += name;
    return path;
}

status_t BDirectory::GetEntry(BEntry* entry) const {
    if (entry == nullptr)
        return B_BAD_VALUE;
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    return entry->SetTo(PathName());
}

// A relative path is looked up below this directory; an absolute one must
// lie inside it.
bool BDirectory::Contains(const char* path, int32 nodeFlags) const {
    if (InitCheck() != B_OK || path == nullptr)
        return false;
    BPath target = PathAgainstDirectory(this, path);
    if (target.InitCheck() != B_OK)
        return false;
    // The slash at the end makes the prefix stop at a whole name: for /a/b, neither /a/bc nor /a/b
    // itself is inside.
    BString inside = ChildPath("");
    if (strncmp(target.Path(), inside.String(), size_t(inside.Length())) != 0)
        return false;
    // A missing entry has flavour 0, which shares no bit with any flags, so it is never contained.
    return (NodeFlavor(target.Path()) & uint32(nodeFlags)) != 0;
}

status_t BDirectory::FindEntry(const char* path, BEntry* entry, bool traverse) const {
    if (entry == nullptr || path == nullptr)
        return B_BAD_VALUE;
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    status_t status = entry->SetTo(this, path, traverse);
    if (status != B_OK)
        return status;
    // An entry can be set to a name that does not exist, so success above proves nothing yet. With
    // traverse, a link whose target is missing ends here too.
    if (!entry->Exists()) {
        entry->Unset();
        return B_ENTRY_NOT_FOUND;
    }
    return B_OK;
}

status_t BDirectory::GetNextEntry(BEntry* entry, bool traverse) {
    if (entry == nullptr)
        return B_BAD_VALUE;
    entry_ref ref;
    status_t status = GetNextRef(&ref);
    // The listing has moved on even if SetTo fails, so calling again gives the following entry,
    // not the same one.
    return status == B_OK ? entry->SetTo(&ref, traverse) : status;
}

status_t BDirectory::GetNextRef(entry_ref* ref) {
    if (ref == nullptr)
        return B_BAD_VALUE;
    if (m_Dir == nullptr)
        return B_NO_INIT;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno tells them apart, so it
        // must be cleared before every call.
        errno = 0;
        const dirent* item = readdir(m_Dir);
        if (item == nullptr)
            return errno != 0 ? StatusFromErrno() : B_ENTRY_NOT_FOUND;
        if (!IsDotEntry(item->d_name)) {
            ref->path = ChildPath(item->d_name);
            return B_OK;
        }
    }
}

status_t BDirectory::Rewind() {
    if (m_Dir == nullptr)
        return B_NO_INIT;
    rewinddir(m_Dir);
    return B_OK;
}

// Counts from the start and leaves the listing at its start.
int32 BDirectory::CountEntries() {
    if (Rewind() != B_OK)
        return 0;
    int32 count = 0;
    entry_ref ref;
    // A read error stops the count just as the end does. Counting also loses the caller's place in
    // a listing under way.
    while (GetNextRef(&ref) == B_OK)
        count++;
    Rewind();
    return count;
}

status_t BDirectory::CreateFile(const char* path, BFile* file, bool failIfExists) {
    if (path == nullptr)
        return B_BAD_VALUE;
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    uint32 mode = B_READ_WRITE | B_CREATE_FILE | (failIfExists ? B_FAIL_IF_EXISTS : B_ERASE_FILE);
    // Stands in when the caller wants no file object, so that the file is still created.
    BFile scratch;
    BFile* target = file != nullptr ? file : &scratch;
    return target->SetTo(this, path, mode);
}

status_t BDirectory::CreateDirectory(const char* path, BDirectory* directory) {
    if (path == nullptr)
        return B_BAD_VALUE;
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    BPath target = PathAgainstDirectory(this, path);
    if (target.InitCheck() != B_OK)
        return target.InitCheck();
    // Makes the last directory only; unlike create_directory, it fails when a parent is missing.
    // The umask narrows the mode.
    if (mkdir(target.Path(), 0777) != 0)
        return StatusFromErrno();
    return directory != nullptr ? directory->SetTo(target.Path()) : B_OK;
}

// Makes each missing directory along the path in turn; existing ones are
// fine as long as they are directories.
status_t create_directory(const char* path, mode_t mode) {
    if (path == nullptr || path[0] == '\0')
        return B_BAD_VALUE;
    std::string full(path);
    size_t end = 0;
    while (end != std::string::npos) {
        // Each turn cuts the path at the next slash: "/a/b" gives "/a", then all of "/a/b" when no
        // slash is left. Searching from 1 skips a leading slash, and doubled slashes only repeat a
        // directory that exists by then.
        end = full.find('/', end + 1);
        std::string prefix = full.substr(0, end);
        if (mkdir(prefix.c_str(), mode) == 0)
            continue;
        if (errno != EEXIST)
            return StatusFromErrno();
        struct stat info;
        // mkdir gives EEXIST for any kind of node. stat follows links, so a link to a directory is
        // accepted as a parent.
        if (stat(prefix.c_str(), &info) != 0)
            return StatusFromErrno();
        if (!S_ISDIR(info.st_mode))
            return B_NOT_A_DIRECTORY;
    }
    return B_OK;
}
