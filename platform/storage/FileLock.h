// FileLock: an exclusive advisory lock on a lock file, held for the object's
// life. It orders read-modify-write work on shared files between processes
// and between threads alike (each lock opens the file anew). The lock file
// stays when the lock goes: removing it would let two holders lock two
// different files of one name.
#pragma once

#include <SupportDefs.h>

#include <sys/types.h>

namespace BPrivate {

class FileLock {
public:
    enum Waiting { kWait, kDontWait };

    // Creates the lock file (mode 0600) when it is missing; a symbolic link
    // in its place is refused, so that a lock never writes elsewhere.
    // Without waiting, InitCheck gives B_BUSY while another holds the lock.
    explicit FileLock(const char* path, Waiting waiting = kWait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // B_OK while the lock is held.
    status_t InitCheck() const { return m_Status; }

    // Writes this process's id into the held lock file, for those who find
    // it taken.
    status_t RecordOwner();
    // The process id recorded in the lock file at path, or -1.
    static pid_t Owner(const char* path);

private:
    int m_Fd = -1;
    status_t m_Status = B_NO_INIT;
};

} // namespace BPrivate
