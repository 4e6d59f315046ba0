// The string value of a command read from a file or the standard input, byte
// for byte: no larger than a message between applications may carry, and
// without a NUL byte, which would end a string value early.
#pragma once

#include "ClientOptions.h"

#include <cstdio>
#include <string>

namespace client {

// kSucceeded with the value, or kUsageError after saying what was wrong.
int ReadValueSource(const Options& options, std::string* value);

// Appends the stream's bytes to its end, or until more than limit bytes are
// held; false on a read error (errno says which).
bool ReadStream(FILE* stream, size_t limit, std::string* bytes);

} // namespace client
