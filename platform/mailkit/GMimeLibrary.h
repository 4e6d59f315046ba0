// The GMime library, started once per process before its first use.
#pragma once

namespace Gullwing::Mail {

void InitializeGMime();

} // namespace Gullwing::Mail
