// The user's cache and state directories as the XDG rules give them, found
// without the password database: the client is linked statically, and
// glibc's look-ups then need its shared libraries at run time.
#pragma once

#include <SupportDefs.h>

#include <string>

namespace client {

// $XDG_CACHE_HOME (default ~/.cache) or $XDG_STATE_HOME (~/.local/state).
enum class UserBase { Cache, State };

// The directory leaves ("chaffwick/spool") under the base, made with mode
// 0700 where it is missing. The XDG variable counts when it holds an
// absolute path; otherwise $HOME, which a mail delivery agent's cleared
// environment keeps, gives the default; without either, the runtime
// directory stands in.
status_t PrivateUserDirectory(UserBase base, const char* leaves, std::string* path);

} // namespace client
