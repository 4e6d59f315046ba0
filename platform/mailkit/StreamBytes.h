// Moving a message's bytes between a BPositionIO and memory.
#pragma once

#include <DataIO.h>

#include <string>
#include <string_view>

namespace Gullwing::Mail {

// Reads up to length bytes from offset start on, stopping early at the end of
// the stream. B_BAD_VALUE for a NULL stream, B_NO_MEMORY when the bytes do not
// fit in memory, or the stream's own failure.
status_t ReadBytes(BPositionIO* stream, off_t start, uint32 length, std::string* bytes);

// As ReadBytes, but stops after the first empty line, which ends a header.
status_t ReadHeaderBytes(BPositionIO* stream, off_t start, uint32 length, std::string* bytes);

// Writes all of bytes at the stream's position; B_BAD_VALUE for NULL.
status_t WriteBytes(BPositionIO* stream, std::string_view bytes);

} // namespace Gullwing::Mail
