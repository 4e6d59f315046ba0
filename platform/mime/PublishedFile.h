// Files that the layer keeps for other programs (the shared MIME package,
// desktop entries): rewritten only when their content changes.
#pragma once

#include <SupportDefs.h>

#include <string>
#include <string_view>

namespace BPrivate {

// Makes the file at path hold content (creating its directory), or removes
// it when content is null. changed tells whether the file was touched.
status_t UpdatePublishedFile(const std::string& path, const std::string* content, bool* changed);

// The first folder/relative, for the absolute folders of the colon-separated
// list in turn, that accept takes; empty when none is.
std::string FirstInFolders(std::string_view folders, const std::string& relative,
                           bool (*accept)(const std::string& path));

// Whether a folder of $XDG_DATA_DIRS (default /usr/local/share:/usr/share)
// holds the file at relative, as an installed copy of the program puts it
// there; relative folders in the list are ignored.
bool IsInstalledSystemWide(const std::string& relative);

} // namespace BPrivate
