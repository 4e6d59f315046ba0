// The program's launch arguments and the files it was started to open, as
// BPrivate::SetLaunchArguments (Application.h) recorded them.
#pragma once

#include <SupportDefs.h>

class BMessage;

namespace BPrivate {

// The arguments left for main once "--open FILE..." is taken out; they are
// the first ones of those recorded.
int LaunchArgumentCount();

// The launch as the application receives it: B_ARGV_RECEIVED with "argc",
// "argv" and "cwd" when there are arguments beyond the program name, and
// B_REFS_RECEIVED with "refs" when there are files to open. False when there
// is nothing of the kind.
bool MakeLaunchArgvMessage(BMessage* message);
bool MakeLaunchRefsMessage(BMessage* message);

} // namespace BPrivate
