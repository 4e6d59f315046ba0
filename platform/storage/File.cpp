/*
 * Opens a path as a file and passes reads, writes, seeks and size changes on to the POSIX calls on
 * its descriptor. The constructors with arguments and the SetTo overloads end in the SetTo that
 * takes a path string, which opens the node, refuses directories and records the mode last. The
 * I/O methods check that state first and return a status code in place of a count or position when
 * it does not fit. Read, Write, Seek and Position share the descriptor's file offset, while ReadAt
 * and WriteAt take a position of their own.
 */
#include "File.h"

#include "Entry.h"
#include "Path.h"
#include "RelativePath.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The open(2) flags that the open modes stand for; other bits are ignored.
constexpr uint32 kOpenModeMask =
    O_ACCMODE | B_CREATE_FILE | B_ERASE_FILE | B_FAIL_IF_EXISTS | B_OPEN_AT_END;

// Runs a read or write call again when a signal interrupts it.
template <typename Call> ssize_t Transfer(Call call) {
    // A call that fails with EINTR has moved no data, so running it again repeats nothing. A short
    // count is returned as it is, so callers must expect fewer bytes than they asked for.
    ssize_t result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result < 0 ? ssize_t(StatusFromErrno()) : result;
}

// Whether the file may be used in a way its open mode allows or forbids.
status_t AccessStatus(const BFile& file, bool allowed) {
    // Comes first because an unopened file is neither readable nor writable and would otherwise
    // give B_NOT_ALLOWED.
    if (file.InitCheck() != B_OK)
        return B_NO_INIT;
    return allowed ? B_OK : B_NOT_ALLOWED;
}

} // namespace

BFile::BFile() = default;

BFile::BFile(const char* path, uint32 openMode) {
    SetTo(path, openMode);
}

BFile::BFile(const entry_ref* ref, uint32 openMode) {
    SetTo(ref, openMode);
}

BFile::BFile(const BEntry* entry, uint32 openMode) {
    SetTo(entry, openMode);
}

BFile::BFile(const BDirectory* directory, const char* path, uint32 openMode) {
    SetTo(directory, path, openMode);
}

BFile::~BFile() = default;

// Opened without blocking, so that a named pipe cannot hang the open; the
// descriptor blocks normally afterwards. Its status flags are the ones it was
// opened with, so they are set again without O_NONBLOCK, with no call to
// read them first (F_SETFL takes only the status flags and ignores the rest).
status_t BFile::SetTo(const char* path, uint32 openMode) {
    const int flags = int(openMode & kOpenModeMask);
    status_t status = OpenNode(path, flags | O_NONBLOCK);
    if (status != B_OK)
        return status;
    struct stat info;
    // Asks the open descriptor and not the path, so the answer concerns the node that was opened
    // even if the path is renamed meanwhile.
    if (fstat(Descriptor(), &info) != 0)
        return InitFailed(StatusFromErrno());
    // Opening a directory for reading succeeds, so it has to be refused here.
    if (S_ISDIR(info.st_mode))
        return InitFailed(B_IS_A_DIRECTORY);
    if (fcntl(Descriptor(), F_SETFL, flags) != 0)
        return InitFailed(StatusFromErrno());
    m_Mode = openMode;
    return B_OK;
}

status_t BFile::SetTo(const entry_ref* ref, uint32 openMode) {
    // The temporary BPath lives until the call returns, so the string taken from it stays valid
    // during the open.
    return SetTo(BPath(ref), openMode);
}

status_t BFile::SetTo(const BEntry* entry, uint32 openMode) {
    return SetTo(BPath(entry), openMode);
}

status_t BFile::SetTo(const BDirectory* directory, const char* path, uint32 openMode) {
    return SetTo(PathAgainstDirectory(directory, path), openMode);
}

status_t BFile::SetTo(const BPath& path, uint32 openMode) {
    if (path.InitCheck() != B_OK)
        return InitFailed(path.InitCheck());
    return SetTo(path.Path(), openMode);
}

bool BFile::IsReadable() const {
    // The access mode is a value within O_ACCMODE and not a set of separate bits, so it is masked
    // and compared. A read-write mode passes both here and in IsWritable.
    return InitCheck() == B_OK && (m_Mode & O_ACCMODE) != B_WRITE_ONLY;
}

bool BFile::IsWritable() const {
    return InitCheck() == B_OK && (m_Mode & O_ACCMODE) != B_READ_ONLY;
}

ssize_t BFile::Read(void* buffer, size_t size) {
    status_t status = AccessStatus(*this, IsReadable());
    if (status != B_OK)
        return status;
    return Transfer([&] { return read(Descriptor(), buffer, size); });
}

ssize_t BFile::Write(const void* buffer, size_t size) {
    status_t status = AccessStatus(*this, IsWritable());
    if (status != B_OK)
        return status;
    return Transfer([&] { return write(Descriptor(), buffer, size); });
}

ssize_t BFile::ReadAt(off_t position, void* buffer, size_t size) {
    status_t status = AccessStatus(*this, IsReadable());
    if (status != B_OK)
        return status;
    if (position < 0)
        return B_BAD_VALUE;
    return Transfer([&] { return pread(Descriptor(), buffer, size, position); });
}

ssize_t BFile::WriteAt(off_t position, const void* buffer, size_t size) {
    status_t status = AccessStatus(*this, IsWritable());
    if (status != B_OK)
        return status;
    if (position < 0)
        return B_BAD_VALUE;
    return Transfer([&] { return pwrite(Descriptor(), buffer, size, position); });
}

off_t BFile::Seek(off_t position, uint32 seekMode) {
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    // Keeps out platform extras such as SEEK_DATA, which lseek accepts on Linux.
    if (seekMode != SEEK_SET && seekMode != SEEK_CUR && seekMode != SEEK_END)
        return B_BAD_VALUE;
    off_t result = lseek(Descriptor(), position, int(seekMode));
    return result < 0 ? off_t(StatusFromErrno()) : result;
}

off_t BFile::Position() const {
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    // Moving by zero from the current offset reports it without changing it.
    off_t result = lseek(Descriptor(), 0, SEEK_CUR);
    return result < 0 ? off_t(StatusFromErrno()) : result;
}

status_t BFile::SetSize(off_t size) {
    status_t status = AccessStatus(*this, IsWritable());
    if (status != B_OK)
        return status;
    if (size < 0)
        return B_BAD_VALUE;
    // Growing the file this way adds zero bytes. The file offset stays where it is, even when the
    // file becomes shorter than that.
    return ftruncate(Descriptor(), size) == 0 ? B_OK : StatusFromErrno();
}

status_t BFile::GetSize(off_t* size) const {
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    if (size == nullptr)
        return B_BAD_VALUE;
    struct stat info;
    if (fstat(Descriptor(), &info) != 0)
        return StatusFromErrno();
    *size = info.st_size;
    return B_OK;
}

status_t BFile::Sync() {
    if (InitCheck() != B_OK)
        return B_NO_INIT;
    return fsync(Descriptor()) == 0 ? B_OK : StatusFromErrno();
}
