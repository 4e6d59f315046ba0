// Files that the layer keeps for other programs (the shared MIME package,
// desktop entries): rewritten only when their content changes.
#pragma once

#include <SupportDefs.h>

#include <string>

namespace BPrivate {

// Makes the file at path hold content (creating its directory), or removes
// it when content is null. changed tells whether the file was touched.
status_t UpdatePublishedFile(const std::string& path, const std::string* content, bool* changed);

} // namespace BPrivate
