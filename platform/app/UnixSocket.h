// The Unix-domain stream sockets over which the applications of one user
// talk. Every socket is close-on-exec, so that programs started by an
// application do not hold its connections.
#pragma once

#include <SupportDefs.h>

#include <string>
#include <sys/types.h>

namespace BPrivate {

// Connects to the socket at path and checks that the process listening there
// runs as this user. The connection is non-blocking. B_ENTRY_NOT_FOUND or
// B_POSIX_ECONNREFUSED when nothing listens there; B_NAME_TOO_LONG when path
// does not fit a socket address; B_PERMISSION_DENIED for another user's process.
status_t ConnectSocket(const std::string& path, int* fd);

// Binds a listening socket (non-blocking) at path, which must not exist, for
// this user alone.
status_t ListenSocket(const std::string& path, int* fd);

// Whether the process at the other end of a connected socket runs as this
// user, by the credentials the kernel recorded for it.
bool PeerIsSameUser(int fd);
// The rule itself: a peer may talk to us only under our own user id.
bool MayConnect(uid_t peer, uid_t self);

} // namespace BPrivate
