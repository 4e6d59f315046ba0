/*
 * Takes an exclusive flock on a lock file and holds it through an open descriptor until the object
 * is destroyed. RecordOwner writes through that same descriptor, while Owner reads the file by its
 * path without taking the lock.
 */
#include "FileLock.h"

#include "SafeSave.h"
#include "WholeFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {

// "PID\n" at most.
constexpr size_t kOwnerLimit = 32;

} // namespace

namespace BPrivate {

FileLock::FileLock(const char* path, Waiting waiting) {
    if (path == nullptr) {
        m_Status = B_BAD_VALUE;
        return;
    }
    // O_CLOEXEC matters to the lock too: a program started with an inherited descriptor would keep
    // the lock after this object closed its own.
    m_Fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kPrivateFileMode);
    if (m_Fd < 0) {
        m_Status = StatusFromErrno();
        return;
    }
    const int operation = waiting == kWait ? LOCK_EX : LOCK_EX | LOCK_NB;
    int result;
    do
        result = flock(m_Fd, operation);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        m_Status = B_OK;
    else
        m_Status = errno == EWOULDBLOCK ? B_BUSY : StatusFromErrno();
}

FileLock::~FileLock() {
    if (m_Fd >= 0)
        close(m_Fd); // releases the lock
}

status_t FileLock::RecordOwner() {
    if (m_Status != B_OK)
        return m_Status;
    const std::string owner = std::to_string(getpid()) + "\n";
    // Clears the old id so that a shorter one leaves no digits behind it. A reader that comes
    // before the write finds an empty file and gets -1 from Owner.
    if (ftruncate(m_Fd, 0) != 0)
        return StatusFromErrno();
    const ssize_t written = pwrite(m_Fd, owner.data(), owner.size(), 0);
    if (written < 0)
        return StatusFromErrno();
    return size_t(written) == owner.size() ? B_OK : B_ERROR;
}

pid_t FileLock::Owner(const char* path) {
    std::string content;
    if (ReadWholeFile(path, kOwnerLimit, &content) != B_OK)
        return -1;
    char* end;
    const long owner = strtol(content.c_str(), &end, 10);
    // The file outlives the lock, so the id may be that of an earlier holder. Text that does not
    // start with a number above zero gives -1.
    return owner > 0 && end != content.c_str() ? pid_t(owner) : -1;
}

} // namespace BPrivate
