#include "WholeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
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
    // Closes now; close reports errors of delayed writes.
    status_t Close() {
        int fd = m_Fd;
        m_Fd = -1;
        return close(fd) == 0 ? B_OK : StatusFromErrno();
    }

private:
    int m_Fd;
};

status_t WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return StatusFromErrno();
        }
        data.remove_prefix(size_t(written));
    }
    return B_OK;
}

// The temporary sibling's name pattern: hidden, beside the file, and short,
// so that it fits wherever the file's own name fits.
std::string TemporaryPattern(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string directory = slash == std::string::npos ? "." : path.substr(0, slash);
    return directory + "/.new-XXXXXX";
}

status_t WriteTemporary(int fd, const std::string& content, mode_t mode) {
    if (fchmod(fd, mode) != 0)
        return StatusFromErrno();
    status_t status = WriteAll(fd, content);
    if (status == B_OK && fsync(fd) != 0)
        status = StatusFromErrno();
    return status;
}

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
    std::string temporary = TemporaryPattern(path);
    Descriptor fd(mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.Get() < 0)
        return StatusFromErrno();
    status_t status = WriteTemporary(fd.Get(), content, mode);
    status_t closed = fd.Close();
    if (status == B_OK)
        status = closed;
    if (status == B_OK && rename(temporary.c_str(), path) != 0)
        status = StatusFromErrno();
    if (status != B_OK)
        unlink(temporary.c_str());
    return status;
}

} // namespace BPrivate
