// Publishing types to the desktop's shared MIME database (freedesktop
// shared-mime-info), so that file managers recognise files of those types.
#pragma once

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace BPrivate {

// The package's file name, in mime/packages/ of a data folder.
inline constexpr const char* kSharedMimePackageName = "Chaffwick.xml";

struct PublishedType {
    std::string type;        // "supertype/subtype"
    std::string comment;     // the short description; may be empty
    std::string snifferRule; // the source of the magic rule
    std::string preferredApp;
};

// The package that describes the types: each with its comment and a magic
// rule made from its sniffer rule. A rule that the magic format cannot say
// (one that ignores case, or too many combinations of patterns) gives the
// type without magic. Everything from the types is escaped.
std::string SharedMimePackageText(const std::vector<PublishedType>& types);

// Keeps $XDG_DATA_HOME/mime/packages/Chaffwick.xml in step with types (no
// types, or an installed package of that name in $XDG_DATA_DIRS: no package
// of the user's) and, when it changed, runs update-mime-database on
// $XDG_DATA_HOME/mime if that program is on the PATH.
status_t UpdateSharedMimePackage(const std::vector<PublishedType>& types);

} // namespace BPrivate
