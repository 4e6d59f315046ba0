// chaffwick-script score [PATH]...: the spam ratio of each message, by its
// file or its text.
#pragma once

#include "ClientOptions.h"

namespace client {

// The exit status: 0 when every message was scored, 1 when one failed, 3
// when no server answered.
int RunScoring(const Options& options);

} // namespace client
