#include "FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace BPrivate {

FileLock::FileLock(const char* path) {
    if (path == nullptr) {
        m_Status = B_BAD_VALUE;
        return;
    }
    m_Fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_Fd < 0) {
        m_Status = StatusFromErrno();
        return;
    }
    int result;
    do
        result = flock(m_Fd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    m_Status = result == 0 ? B_OK : StatusFromErrno();
}

FileLock::~FileLock() {
    if (m_Fd >= 0)
        close(m_Fd); // releases the lock
}

} // namespace BPrivate
