// QueuedCopy: copying a message file into the outbox and marking it waiting.
#include "QueuedCopy.h"

#include <Errors.h>
#include <Node.h>
#include <SavedFiles.h>
#include <TypeConstants.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace MailDaemon {

namespace {

constexpr mode_t kQueuedMode = 0600;
constexpr int32 kWaitingFlags = 1;
constexpr size_t kCopyChunk = 64 * 1024;
// Far more copies of one name than a folder ever holds.
constexpr int kAttemptLimit = 100000;

std::string ErrnoText(int error) {
    return strerror(error);
}

// Copies all of from into to and pushes it to the disk: 0 or an errno value.
int CopyContent(int from, int to) {
    std::vector<char> buffer(kCopyChunk);
    for (;;) {
        const ssize_t count = read(from, buffer.data(), buffer.size());
        // A read interrupted by a signal before it took anything is simply repeated.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return errno;
        // End of input: the copy counts as complete only once fsync has succeeded, which is what
        // lets Queue mark it afterwards.
        if (count == 0)
            return fsync(to) == 0 ? 0 : errno;
        // WriteAll fails right after the write that failed, errno intact;
        // a write that took nothing leaves errno 0.
        if (BPrivate::WriteAll(to, std::string_view(buffer.data(), size_t(count))) != B_OK)
            return errno != 0 ? errno : EIO;
    }
}

status_t WriteInt32(BNode* node, const char* name, int32 value) {
    const ssize_t written = node->WriteAttr(name, B_INT32_TYPE, 0, &value, sizeof value);
    if (written < 0)
        return status_t(written);
    // WriteAttr returns the number of bytes written, so a short write has to be turned into an
    // error here.
    return written == ssize_t(sizeof value) ? B_OK : B_IO_ERROR;
}

std::string LeafOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

QueuedCopy::QueuedCopy(const std::string& folder, std::optional<int32> chain)
    : m_Folder(folder), m_Chain(chain) {}

std::string QueuedCopy::CandidateName(const std::string& name, int attempt) {
    if (attempt == 0)
        return name;
    // The extension begins at the last dot, unless that starts the name.
    const size_t dot = name.find_last_of('.');
    // "letter.eml" at attempt 2 has its stem end at 6 and becomes "letter-2.eml"; "a.tar.gz" at
    // attempt 1 becomes "a.tar-1.gz"; ".draft" and "README" have no extension and get the number
    // at the end.
    const size_t stemEnd = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return name.substr(0, stemEnd) + "-" + std::to_string(attempt) + name.substr(stemEnd);
}

status_t QueuedCopy::Queue(const std::string& source, std::string* queued,
                           std::string* error) const {
    const int from = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (from < 0 || fstat(from, &info) != 0 || !S_ISREG(info.st_mode)) {
        // Once the file is open, a failed fstat and a file of the wrong type are both treated as
        // EINVAL and reported as "not a regular file".
        const int reason = from < 0 ? errno : EINVAL;
        *error = "cannot read '" + source +
                 "': " + (from >= 0 && reason == EINVAL ? "not a regular file" : ErrnoText(reason));
        if (from >= 0)
            close(from);
        return StatusFromErrno(reason);
    }
    // Only the last part of the source path is kept, so the copy always lands directly in the
    // outbox folder. On failure CreateCopy has already set error, and there is no file to remove.
    const int to = CreateCopy(LeafOf(source), queued, error);
    if (to < 0) {
        close(from);
        return B_ERROR;
    }
    int copyError = CopyContent(from, to);
    // The mode given to open is reduced by the umask; fchmod sets exactly 0600 whatever the umask
    // is.
    if (copyError == 0 && fchmod(to, kQueuedMode) != 0)
        copyError = errno;
    close(from);
    // close can report a write error that surfaced late, so its result counts too, but it never
    // replaces an earlier error.
    if (close(to) != 0 && copyError == 0)
        copyError = errno;
    // Marking comes last, after the content is synced and the descriptor closed, so a copy that
    // failed halfway never carries the waiting flag.
    status_t status = B_OK;
    if (copyError != 0) {
        *error = "cannot write '" + *queued + "': " + ErrnoText(copyError);
        status = StatusFromErrno(copyError);
    } else
        status = MarkWaiting(*queued, error);
    // This covers both a failed copy and failed marking. The status and error text are already
    // set, so the result of unlink doesn't matter.
    if (status != B_OK)
        unlink(queued->c_str());
    return status;
}

int QueuedCopy::CreateCopy(const std::string& name, std::string* path, std::string* error) const {
    for (int attempt = 0; attempt < kAttemptLimit; attempt++) {
        *path = m_Folder + "/" + CandidateName(name, attempt);
        // O_EXCL makes the test for a taken name and the creation one step, so a file that appears
        // meanwhile is never opened or truncated. It also fails on a symbolic link of that name.
        const int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kQueuedMode);
        if (fd >= 0)
            return fd;
        // Only a taken name is worth another attempt; an error such as a missing folder would
        // repeat for each candidate.
        if (errno != EEXIST) {
            *error = "cannot make '" + *path + "': " + ErrnoText(errno);
            return -1;
        }
    }
    *error = "every name for '" + name + "' is taken in '" + m_Folder + "'";
    return -1;
}

status_t QueuedCopy::MarkWaiting(const std::string& path, std::string* error) const {
    BNode node(path.c_str());
    status_t status = node.InitCheck();
    if (status == B_OK)
        status = WriteInt32(&node, "MAIL:flags", kWaitingFlags);
    // Without a chain the attribute is left out altogether, not written as some default number.
    if (status == B_OK && m_Chain)
        status = WriteInt32(&node, "MAIL:chain", *m_Chain);
    if (status != B_OK)
        *error = "cannot mark '" + path + "' as waiting: " + StatusText(status);
    return status;
}

} // namespace MailDaemon
