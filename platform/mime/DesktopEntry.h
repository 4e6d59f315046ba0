// The desktop entry of an application (freedesktop desktop-entry format),
// through which file managers offer it for the types it is preferred for.
// The entry starts the running program's executable with "--open" and the
// files, which the application kit delivers as file references.
#pragma once

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace BPrivate {

// "<name>.desktop" for a signature such as
// "application/x-vnd.vendor.Program": the subtype without "x-vnd.", with
// every character that a desktop file ID may not hold replaced by '_'.
std::string DesktopEntryFileName(const char* signature);

// The name of the application's icon in the desktop's icon theme: the entry's
// file name without ".desktop".
std::string DesktopIconName(const char* signature);

// The entry's text. B_BAD_VALUE when the executable's path cannot be
// written in an entry: not UTF-8, or with control characters other than
// tab, newline and carriage return.
status_t DesktopEntryText(const char* signature, const std::string& executable,
                          const std::vector<std::string>& types, std::string* text);

// Keeps $XDG_DATA_HOME/applications/<name>.desktop of the running program
// in step with the types (no types: no entry). An installed entry of that
// name in $XDG_DATA_DIRS stands for it: then the user gets none.
status_t UpdateDesktopEntry(const char* signature, const std::vector<std::string>& types);

} // namespace BPrivate
