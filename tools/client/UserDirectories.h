// The client's own folders under the user's XDG base directories, found
// without the password database: the client is linked statically, and
// glibc's look-ups then need its shared libraries at run time.
#pragma once

#include <SupportDefs.h>

#include <string>

namespace client {

// "chaffwick" under $VARIABLE when that is absolute, else under
// $HOME/BELOW_HOME (a mail delivery agent's cleared environment keeps HOME),
// else, without either, under the runtime directory. Made with mode 0700
// where missing. B_OK with its path, or the status of what failed.
status_t ClientDirectory(const char* variable, const char* belowHome, std::string* directory);

// The client's folders of the XDG cache (~/.cache) and state
// (~/.local/state) directories, as ClientDirectory finds them.
status_t ClientCacheDirectory(std::string* directory);
status_t ClientStateDirectory(std::string* directory);

} // namespace client
