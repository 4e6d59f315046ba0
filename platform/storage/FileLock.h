// FileLock: an exclusive advisory lock on a lock file, held for the object's
// life. It orders read-modify-write work on shared files between processes
// and between threads alike (each lock opens the file anew).
#pragma once

#include <SupportDefs.h>

namespace BPrivate {

class FileLock {
public:
    // Creates the lock file when it is missing; waits for the lock.
    explicit FileLock(const char* path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // B_OK while the lock is held.
    status_t InitCheck() const { return m_Status; }

private:
    int m_Fd = -1;
    status_t m_Status = B_NO_INIT;
};

} // namespace BPrivate
