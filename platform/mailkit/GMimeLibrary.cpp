/*
 * Runs g_mime_init once per process; concurrent callers wait until it finishes.
 */
#include "GMimeLibrary.h"

#include <gmime/gmime.h>

#include <mutex>

namespace Gullwing::Mail {

void InitializeGMime() {
    static std::once_flag started;
    std::call_once(started, [] { g_mime_init(); });
}

} // namespace Gullwing::Mail
