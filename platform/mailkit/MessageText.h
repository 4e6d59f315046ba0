// A message's bytes as a string, for readers that look at them before, or
// instead of, parsing them.
#pragma once

#include <DataIO.h>

#include <string>

namespace Gullwing::Mail {

// As ReadBytes, or with headerOnly as ReadHeaderBytes, but into text.
status_t ReadMessageText(BPositionIO* stream, off_t start, uint32 length, bool headerOnly,
                         std::string* text);

} // namespace Gullwing::Mail
