/*
 * Chooses the directory for an application's socket and lock file and builds both paths in it.
 * Existing directories are tried in order and passed over when CheckPrivateDirectory refuses them;
 * only the last resort, under the temporary directory, is created, and its failure is final. The
 * search takes its places as an argument, and apart from them depends only on the effective user
 * id and the file system.
 */
#include "RuntimeDirectory.h"

#include "AppSignature.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace BPrivate {

namespace {

// A relative value counts as unset: it would name a different directory for each working
// directory.
std::string AbsoluteVariable(const char* name) {
    const char* value = getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

status_t FallbackDirectory(const std::string& temporary, std::string* path) {
    *path = temporary + "/chaffwick-" + std::to_string(geteuid());
    // EEXIST is no failure, since an earlier program may have made the directory. What is found
    // there may also belong to someone else, so the check below follows in either case.
    if (mkdir(path->c_str(), S_IRWXU) != 0 && errno != EEXIST)
        return StatusFromErrno();
    return CheckPrivateDirectory(*path);
}

} // namespace

RuntimePlaces EnvironmentRuntimePlaces() {
    RuntimePlaces places;
    places.runtimeVariable = AbsoluteVariable("XDG_RUNTIME_DIR");
    places.userRunBase = "/run/user";
    places.temporary = AbsoluteVariable("TMPDIR");
    if (places.temporary.empty())
        places.temporary = "/tmp";
    return places;
}

status_t FindRuntimeDirectory(const RuntimePlaces& places, std::string* path) {
    // For user id 1000 the second candidate is /run/user/1000.
    for (const std::string& candidate :
         {places.runtimeVariable, places.userRunBase + "/" + std::to_string(geteuid())}) {
        if (!candidate.empty() && CheckPrivateDirectory(candidate) == B_OK) {
            *path = candidate;
            return B_OK;
        }
    }
    return FallbackDirectory(places.temporary, path);
}

status_t ApplicationRuntimeDirectory(std::string* path) {
    return FindRuntimeDirectory(EnvironmentRuntimePlaces(), path);
}

status_t CheckPrivateDirectory(const std::string& path) {
    struct stat info;
    // lstat looks at a symbolic link itself, where stat would judge the directory it leads to.
    if (lstat(path.c_str(), &info) != 0)
        return StatusFromErrno();
    if (!S_ISDIR(info.st_mode))
        return B_NOT_A_DIRECTORY;
    // Any permission bit for group or others is refused: 0700 passes, 0750 does not.
    if (info.st_uid != geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return B_PERMISSION_DENIED;
    return B_OK;
}

status_t ApplicationSocketPath(const char* signature, std::string* socketPath,
                               std::string* lockPath) {
    std::string directory;
    const status_t status = ApplicationRuntimeDirectory(&directory);
    if (status != B_OK) {
        *socketPath = directory;
        return status;
    }
    const std::string base = directory + "/" + AppSignatureFileName(signature);
    *socketPath = base + ".socket";
    *lockPath = base + ".lock";
    // The size must stay below that of sun_path to leave room for the ending null: with 108 bytes,
    // as on Linux, 107 characters fit. Both paths are filled in even when the socket path is too
    // long.
    return socketPath->size() < sizeof(sockaddr_un::sun_path) ? B_OK : B_NAME_TOO_LONG;
}

} // namespace BPrivate
