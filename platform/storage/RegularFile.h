// Which files may be read as data: only regular ones. A directory cannot be
// read, a device may never end and a named pipe blocks the open.
#pragma once

#include <SupportDefs.h>

#include <sys/types.h>

namespace BPrivate {

// B_OK for a regular file, B_IS_A_DIRECTORY for a directory, B_BAD_TYPE for
// anything else (devices, pipes, sockets).
status_t RegularFileStatus(mode_t mode);

// The same for the file that path names, links followed; B_OK when there is
// none, so that opening it reports that in its own way.
status_t NonRegularFileStatus(const char* path);

} // namespace BPrivate
