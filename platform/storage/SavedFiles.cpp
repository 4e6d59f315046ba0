/*
 * Names, creates, fills, finds and deletes the files that stand beside a saved file. TemporaryName
 * and IsTemporaryOf are two halves of one naming rule: what the first builds the second must
 * recognise, or leftovers stay on the disk. Links are followed before a temporary file is made,
 * because it has to lie in the real file's folder for the later rename to stay within one file
 * system. The functions share no state, and they turn errno into a status before any cleanup call
 * can overwrite it.
 */
#include "SavedFiles.h"

#include "ParentPath.h"
#include "SafeSave.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Linux follows at most 40 links in one name.
constexpr int kMaximumLinks = 40;
constexpr std::string_view kTemporaryMark = ".tmp";
constexpr size_t kRandomCharacters = 5;
// Ties the length published in the header to the parts used here: 1 + 4 + 5 = 10 bytes.
static_assert(BPrivate::kTemporaryNameExtra == 1 + kTemporaryMark.size() + kRandomCharacters);
constexpr size_t kEarlierRandomCharacters = 6;
constexpr int kCreateAttempts = 100;
constexpr size_t kCopyChunk = 65536;
// The longest part of a leaf that a temporary name repeats, so that the
// name fits in the 255 bytes of a leaf.
constexpr size_t kLongestStem = NAME_MAX - 1 - kTemporaryMark.size() - kRandomCharacters;
constexpr std::string_view kLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The folder of path, which may also be a bare leaf name.
std::string DirectoryOf(const std::string& path) {
    return path.find('/') == std::string::npos ? "." : ParentOf(path);
}

std::string LeafOf(const std::string& path) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the leaf.
    return path.substr(path.rfind('/') + 1);
}

std::string_view StemOf(std::string_view leaf) {
    return leaf.substr(0, kLongestStem);
}

uint64 RandomBits() {
    uint64 bits;
    // GRND_NONBLOCK makes the call fail rather than wait while the kernel's generator is not
    // ready; the clock and process ID then serve. Uniqueness rests on O_EXCL in
    // CreateTemporarySibling, not on these bits.
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) == ssize_t(sizeof bits))
        return bits;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return (uint64(now.tv_nsec) * 0x9E3779B97F4A7C15ull) ^ uint64(getpid());
}

// For "/a/b.txt" this gives "/a/.b.txt.tmp" and five characters, each picked by the remainder of
// the bits by 62 before they are divided by 62.
std::string TemporaryName(const std::string& path) {
    const std::string leaf = LeafOf(path);
    std::string name = DirectoryOf(path) + "/.";
    name += StemOf(leaf);
    name += kTemporaryMark;
    uint64 bits = RandomBits();
    for (size_t i = 0; i < kRandomCharacters; i++, bits /= kLetters.size())
        name += kLetters[bits % kLetters.size()];
    return name;
}

// True when text is exactly count letters or digits.
bool IsRandomPart(std::string_view text, size_t count) {
    if (text.size() != count)
        return false;
    for (char c : text)
        if (kLetters.find(c) == std::string_view::npos)
            return false;
    return true;
}

// True when name is that of a temporary sibling of a file named leaf: hidden
// as this version makes them, or "LEAF.tmp" and six characters as earlier
// versions made them for the database.
bool IsTemporaryOf(std::string_view leaf, std::string_view name) {
    // For leaf "db", ".db.tmpa1B2c" loses its dot, then "db", then ".tmp", and the five characters
    // left pass; without the dot six would be needed. Only the hidden form cuts the leaf, as
    // TemporaryName does.
    const bool hidden = !name.empty() && name[0] == '.';
    if (hidden) {
        name.remove_prefix(1);
        leaf = StemOf(leaf);
    }
    if (name.substr(0, leaf.size()) != leaf)
        return false;
    name.remove_prefix(leaf.size());
    if (name.substr(0, kTemporaryMark.size()) != kTemporaryMark)
        return false;
    name.remove_prefix(kTemporaryMark.size());
    return IsRandomPart(name, hidden ? kRandomCharacters : kEarlierRandomCharacters);
}

status_t CopyContent(int from, int to) {
    char chunk[kCopyChunk];
    for (;;) {
        const ssize_t got = read(from, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return StatusFromErrno();
        // At the end of the input, the copy succeeds only once it is on the disk.
        if (got == 0)
            return fsync(to) == 0 ? B_OK : StatusFromErrno();
        const status_t status = BPrivate::WriteAll(to, std::string_view(chunk, size_t(got)));
        if (status != B_OK)
            return status;
    }
}

status_t CopyFile(const std::string& source, const std::string& destination) {
    const int from = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return StatusFromErrno();
    const int to = open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                        BPrivate::kPrivateFileMode);
    status_t status = to >= 0 ? CopyContent(from, to) : StatusFromErrno();
    close(from);
    // close can report a late write error, which counts only if nothing failed earlier. A partial
    // copy is then unlinked, so that it cannot pass for a whole one.
    if (to >= 0 && close(to) != 0 && status == B_OK)
        status = StatusFromErrno();
    if (to >= 0 && status != B_OK)
        unlink(destination.c_str());
    return status;
}

// The errors of link() that mean the file system cannot link, not that the
// names are wrong.
bool CannotLink(int error) {
    return error == EXDEV || error == EPERM || error == EMLINK || error == EOPNOTSUPP ||
           error == ENOSYS;
}

} // namespace

namespace BPrivate {

status_t WriteAll(int fd, std::string_view data, size_t* written) {
    size_t done = 0;
    status_t status = B_OK;
    while (done < data.size()) {
        const ssize_t count = write(fd, data.data() + done, data.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            if (count == 0)
                errno = 0;
            status = count == 0 ? B_ERROR : StatusFromErrno();
            break;
        }
        done += size_t(count);
    }
    if (written != nullptr)
        *written = done;
    return status;
}

std::string ResolveLinks(const char* path) {
    std::string current = path;
    for (int i = 0; i < kMaximumLinks; i++) {
        char target[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), target, sizeof target);
        // readlink fails on anything but a link, which is the normal end of the walk. A completely
        // filled buffer may hold a cut target, so that one is not followed.
        if (length <= 0 || size_t(length) == sizeof target)
            break;
        const std::string link(target, size_t(length));
        // A relative target counts from the link's own folder: "/a/b" pointing to "c" becomes
        // "/a/c".
        current = link[0] == '/' ? link : DirectoryOf(current) + "/" + link;
    }
    return current;
}

int CreateTemporarySibling(const std::string& path, std::string* temporaryPath) {
    for (int attempt = 0; attempt < kCreateAttempts; attempt++) {
        *temporaryPath = TemporaryName(path);
        const int fd =
            open(temporaryPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode);
        // Only a name already taken is worth another try; after the last one errno is still
        // EEXIST.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Call this only while no save of path is under way: matching goes by name, so a temporary file
// still in use would be removed too.
void RemoveLeftoverTemporaries(const std::string& path) {
    const std::string directory = DirectoryOf(path);
    const std::string leaf = LeafOf(path);
    DIR* folder = opendir(directory.c_str());
    if (folder == nullptr)
        return;
    while (const dirent* entry = readdir(folder)) {
        struct stat info;
        if (IsTemporaryOf(leaf, entry->d_name) &&
            fstatat(dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            unlinkat(dirfd(folder), entry->d_name, 0);
    }
    closedir(folder);
}

status_t LinkOrCopy(const std::string& source, const std::string& destination) {
    // link() does not replace an existing name, so the old destination goes first; a missing one
    // is fine.
    if (unlink(destination.c_str()) != 0 && errno != ENOENT)
        return StatusFromErrno();
    if (link(source.c_str(), destination.c_str()) == 0)
        return B_OK;
    if (!CannotLink(errno))
        return StatusFromErrno();
    return CopyFile(source, destination);
}

status_t SyncParentDirectory(const std::string& path) {
    const int fd = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return StatusFromErrno();
    // Some file systems cannot sync a folder; they keep renames anyway.
    status_t status = fsync(fd) == 0 || errno == EINVAL ? B_OK : StatusFromErrno();
    close(fd);
    return status;
}

} // namespace BPrivate
