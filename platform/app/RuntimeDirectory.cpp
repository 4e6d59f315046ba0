#include "RuntimeDirectory.h"

#include "AppSignature.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace BPrivate {

namespace {

std::string AbsoluteVariable(const char* name) {
    const char* value = getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

status_t FallbackDirectory(std::string* path) {
    std::string temporary = AbsoluteVariable("TMPDIR");
    if (temporary.empty())
        temporary = "/tmp";
    *path = temporary + "/chaffwick-" + std::to_string(geteuid());
    if (mkdir(path->c_str(), S_IRWXU) != 0 && errno != EEXIST)
        return StatusFromErrno();
    return CheckPrivateDirectory(*path);
}

} // namespace

status_t CheckPrivateDirectory(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return StatusFromErrno();
    if (!S_ISDIR(info.st_mode))
        return B_NOT_A_DIRECTORY;
    if (info.st_uid != geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return B_PERMISSION_DENIED;
    return B_OK;
}

status_t ApplicationRuntimeDirectory(std::string* path) {
    const std::string runtime = AbsoluteVariable("XDG_RUNTIME_DIR");
    if (!runtime.empty() && CheckPrivateDirectory(runtime) == B_OK) {
        *path = runtime;
        return B_OK;
    }
    return FallbackDirectory(path);
}

status_t ApplicationSocketPath(const char* signature, std::string* socketPath,
                               std::string* lockPath) {
    std::string directory;
    const status_t status = ApplicationRuntimeDirectory(&directory);
    if (status != B_OK)
        return status;
    const std::string base = directory + "/" + AppSignatureFileName(signature);
    *socketPath = base + ".socket";
    *lockPath = base + ".lock";
    return socketPath->size() < sizeof(sockaddr_un::sun_path) ? B_OK : B_NAME_TOO_LONG;
}

} // namespace BPrivate
