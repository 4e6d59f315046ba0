// Where the sockets of running applications live: $XDG_RUNTIME_DIR when it
// is a private directory of the user, or else a private directory of the user
// (made with mode 0700) under the system's temporary directory. A private
// directory is a real directory, owned by the user and closed to everybody
// else.
#pragma once

#include <SupportDefs.h>

#include <string>

namespace BPrivate {

status_t ApplicationRuntimeDirectory(std::string* path);

// B_OK for a private directory of the user; B_NOT_A_DIRECTORY for anything
// else (a symbolic link included); B_PERMISSION_DENIED for one that another
// user owns or may enter.
status_t CheckPrivateDirectory(const std::string& path);

// The socket of the application with that signature, and the lock file
// beside it that serialises starting copies. B_NAME_TOO_LONG when the socket
// path does not fit a socket address.
status_t ApplicationSocketPath(const char* signature, std::string* socketPath,
                               std::string* lockPath);

} // namespace BPrivate
