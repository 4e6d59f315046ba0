// Where the sockets of a user's running applications live. One rule for
// every program of the user, whatever environment it was started with, so
// that all of them find the same copy of an application:
//   1. $XDG_RUNTIME_DIR, when it is a private directory of the user;
//   2. otherwise /run/user/UID, when it is a private directory of the user
//      (a login session has it, and so finds a program started without the
//      session's environment: by procmail, cron or a mail transfer agent);
//   3. otherwise chaffwick-UID in $TMPDIR (or /tmp), made with mode 0700
//      when it is missing, and refused when it is not a private directory
//      of the user.
// A private directory is a real directory (not a symbolic link), owned by
// the user and closed to everybody else.
#pragma once

#include <SupportDefs.h>

#include <string>

namespace BPrivate {

// What the rule looks at.
struct RuntimePlaces {
    std::string runtimeVariable; // $XDG_RUNTIME_DIR; empty when unset or not absolute
    std::string userRunBase;     // holds the users' runtime directories: /run/user
    std::string temporary;       // $TMPDIR when absolute, else /tmp
};

// The places as this process's environment and the system give them.
RuntimePlaces EnvironmentRuntimePlaces();

// The directory that the rule gives for places. On failure *path names the
// directory refused: B_NOT_A_DIRECTORY or B_PERMISSION_DENIED as
// CheckPrivateDirectory says, or the status of making it.
status_t FindRuntimeDirectory(const RuntimePlaces& places, std::string* path);
// The same for the places of EnvironmentRuntimePlaces.
status_t ApplicationRuntimeDirectory(std::string* path);

// B_OK for a private directory of the user; B_NOT_A_DIRECTORY for anything
// else (a symbolic link included); B_PERMISSION_DENIED for one that another
// user owns or may enter.
status_t CheckPrivateDirectory(const std::string& path);

// The socket of the application with that signature, and the lock file
// beside it that serialises starting copies. On failure *socketPath names
// what was refused: the runtime directory, or, with B_NAME_TOO_LONG, the
// socket path that does not fit a socket address.
status_t ApplicationSocketPath(const char* signature, std::string* socketPath,
                               std::string* lockPath);

} // namespace BPrivate
