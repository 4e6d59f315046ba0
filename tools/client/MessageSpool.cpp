// Spooling a message to a private temporary file.
#include "MessageSpool.h"

#include "RuntimeDirectory.h"

#include <Directory.h>
#include <Errors.h>
#include <SavedFiles.h>

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace client {

namespace {

// $XDG_CACHE_HOME, else ~/.cache from $HOME; a mail delivery agent's cleared
// environment keeps HOME. Without either, the runtime directory. The
// password database is not asked: the client is linked statically, and
// glibc's look-ups then need its shared libraries at run time.
status_t CacheBase(std::string* base) {
    const char* cache = getenv("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/') {
        *base = cache;
        return B_OK;
    }
    const char* home = getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        *base = std::string(home) + "/.cache";
        return create_directory(base->c_str(), 0700);
    }
    return BPrivate::ApplicationRuntimeDirectory(base);
}

status_t SpoolDirectory(std::string* directory) {
    status_t status = CacheBase(directory);
    if (status != B_OK)
        return status;
    for (const char* leaf : {"/chaffwick", "/spool"}) {
        *directory += leaf;
        status = create_directory(directory->c_str(), 0700);
        if (status != B_OK)
            return status;
    }
    return B_OK;
}

} // namespace

MessageSpool::~MessageSpool() {
    if (!m_Path.empty())
        unlink(m_Path.c_str());
}

status_t MessageSpool::Write(std::string_view bytes) {
    std::string directory;
    status_t status = SpoolDirectory(&directory);
    if (status != B_OK)
        return status;
    std::string path = directory + "/message-XXXXXX";
    // mkstemp makes the file with mode 0600 and O_EXCL.
    const int descriptor = mkostemp(path.data(), O_CLOEXEC);
    if (descriptor < 0)
        return StatusFromErrno();
    status = BPrivate::WriteAll(descriptor, bytes);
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
