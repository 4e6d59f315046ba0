// chaffwick-script train spam|genuine [PATH]...: message files trained by
// the server's own commands (so a file already classified as asked is
// skipped), and messages given as text through the training memory.
#pragma once

#include "ClientOptions.h"

namespace client {

// The exit status: 0 when every message was trained or skipped, 1 when one
// failed, 3 when no server answered.
int RunTraining(const Options& options);

} // namespace client
