// Spooling a message to a private temporary file.
#include "MessageSpool.h"

#include "UserDirectories.h"

#include <Directory.h>
#include <Errors.h>
#include <FrameReader.h>
#include <SavedFiles.h>

#include <fcntl.h>
#include <unistd.h>

namespace client {

namespace {

// ClientCacheDirectory makes the parent folder first; only then is the spool folder added below
// it.
status_t SpoolDirectory(std::string* directory) {
    const status_t status = ClientCacheDirectory(directory);
    if (status != B_OK)
        return status;
    *directory += "/spool";
    return create_directory(directory->c_str(), 0700);
}

} // namespace

bool FitsStringValue(std::string_view text) {
    return text.size() <= BPrivate::kMaxMessageText && text.find('\0') == std::string_view::npos;
}

MessageSpool::~MessageSpool() {
    // The path is set only after a complete write, so an empty one means there is no file to
    // remove.
    if (!m_Path.empty())
        unlink(m_Path.c_str());
}

status_t MessageSpool::Write(std::string_view bytes) {
    std::string directory;
    status_t status = SpoolDirectory(&directory);
    if (status != B_OK)
        return status;
    // mkostemp replaces the six X characters in place, so the string must be writable, and
    // afterwards it names the real file.
    std::string path = directory + "/message-XXXXXX";
    // mkstemp makes the file with mode 0600 and O_EXCL.
    const int descriptor = mkostemp(path.data(), O_CLOEXEC);
    if (descriptor < 0)
        return StatusFromErrno();
    status = BPrivate::WriteAll(descriptor, bytes);
    // The file is closed even after a failed write. A failure of close counts too, since a write
    // error may surface only there, but it does not replace an earlier status.
    if (close(descriptor) != 0 && status == B_OK)
        status = StatusFromErrno();
    if (status != B_OK) {
        unlink(path.c_str());
        return status;
    }
    m_Path = path;
    return B_OK;
}

} // namespace client
