// The files that the paths of a train or score command stand for. A folder
// with both cur/ and new/ is a Maildir: the files of those two, never of
// tmp/. Any other folder gives its regular files; with recursion its
// sub-folders too, each again a Maildir or not. Names that begin with a dot
// are passed over inside folders (so Maildir++ sub-folders such as .Junk are
// read only when named), as are symbolic links to folders, which could lead
// round in a circle. A path that is no folder is taken as given: whoever
// reads it says what is wrong with it. Entries come in name order, which
// for Maildir names is the order of arrival.
#pragma once

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace client {

struct WalkedPath {
    std::string path;       // as given, or a folder's path and the entry's name
    status_t status = B_OK; // not B_OK: a folder that could not be read
};

std::vector<WalkedPath> WalkPaths(const std::vector<const char*>& paths, bool recursive);

} // namespace client
