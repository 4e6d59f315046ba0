// Helpers of the safe save: the file that a name finally points to, the
// temporary siblings that a save writes first (".LEAF.tmp" and five random
// letters or digits, hidden, with LEAF cut to 245 bytes so that the name
// fits in the 255 of a leaf), the removal of those a crash left behind, and the
// newest backup made without ever taking the file away from its name.
#pragma once

#include <SupportDefs.h>

#include <string>
#include <string_view>

namespace BPrivate {

// The bytes that a temporary sibling's name adds to the leaf it is named
// after: the leading ".", ".tmp" and the five random characters.
constexpr size_t kTemporaryNameExtra = 1 + 4 + 5;

// Writes all of data, going on after interrupted or short writes; written,
// when given, receives the number of bytes written, also on failure. A
// failed write() leaves its errno; one that writes nothing fails with
// B_ERROR and errno 0.
status_t WriteAll(int fd, std::string_view data, size_t* written = nullptr);

// path with every symbolic link along its last component followed, so that
// a save replaces the file a link points to and keeps the link. A link that
// points nowhere gives the name it points to.
std::string ResolveLinks(const char* path);

// Creates a new, empty temporary sibling of path with mode 0600 (less the
// umask); its name goes into temporaryPath. Returns the descriptor, or -1
// with errno set.
int CreateTemporarySibling(const std::string& path, std::string* temporaryPath);

// Removes the regular files beside path that carry the name of one of its
// temporary siblings (and of those of earlier versions: "LEAF.tmp" and six
// random characters); nothing else.
void RemoveLeftoverTemporaries(const std::string& path);

// Gives destination the content of source, replacing it: as a hard link
// where the file system has them, otherwise as a copy with mode 0600.
status_t LinkOrCopy(const std::string& source, const std::string& destination);

// Pushes the folder that holds path to the disk, so that a rename in it lasts.
status_t SyncParentDirectory(const std::string& path);

} // namespace BPrivate
