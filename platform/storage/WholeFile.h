// Small files read and written whole: records of the MIME database, lists
// of the layer, files read from /proc.
#pragma once

#include <SupportDefs.h>

#include <string>
#include <sys/types.h>

namespace BPrivate {

// Reads the file at path into content. Files whose size the kernel does not
// report (those of /proc) are read to their end as well. B_BAD_DATA when the
// file holds more than limit bytes.
status_t ReadWholeFile(const char* path, size_t limit, std::string* content);

// Replaces the file at path with content through a SafeSave, the new file
// with the given mode: a reader sees either the old file or the new one,
// never a part.
status_t ReplaceWholeFile(const char* path, const std::string& content, mode_t mode);

} // namespace BPrivate
