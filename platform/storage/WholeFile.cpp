/*
 * Reads a file in chunks up to a limit, and replaces one by taking a SafeSave through its fixed
 * order: Create, Write, Sync, Commit. Each step runs only if the one before succeeded, and the
 * first failure is what the caller gets.
 */
#include "WholeFile.h"

#include "SafeSave.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr size_t kReadChunk = 16384;

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_Fd(fd) {}
    ~Descriptor() {
        if (m_Fd >= 0)
            close(m_Fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return m_Fd; }

private:
    int m_Fd;
};

} // namespace

namespace BPrivate {

status_t ReadWholeFile(const char* path, size_t limit, std::string* content) {
    if (path == nullptr || content == nullptr)
        return B_BAD_VALUE;
    Descriptor fd(open(path, O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0)
        return StatusFromErrno();
    std::string data;
    char chunk[kReadChunk];
    for (;;) {
        ssize_t got = read(fd.Get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return StatusFromErrno();
        }
        if (got == 0)
            break;
        // Checked before appending, so data never outgrows limit; a file of exactly limit bytes
        // passes. After any failure content keeps its old value.
        if (data.size() + size_t(got) > limit)
            return B_BAD_DATA;
        data.append(chunk, size_t(got));
    }
    *content = std::move(data);
    return B_OK;
}

status_t ReplaceWholeFile(const char* path, const std::string& content, mode_t mode) {
    if (path == nullptr || path[0] == '\0')
        return B_BAD_VALUE;
    // When a step before Commit fails, save takes its temporary file with it on leaving scope.
    SafeSave save(path);
    status_t status = save.Create(mode);
    if (status == B_OK)
        status = save.Write(content);
    if (status == B_OK)
        status = save.Sync();
    if (status == B_OK)
        status = save.Commit();
    return status;
}

} // namespace BPrivate
