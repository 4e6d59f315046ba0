// Where a view's frame goes when its parent's size changes, by the view's
// resizing mode (InterfaceDefs.h).
#pragma once

#include "Rect.h"

#include <SupportDefs.h>

namespace BPrivate {

// frame after the parent grew by dx and dy (negative: shrank).
BRect FollowParent(BRect frame, uint32 resizingMode, float dx, float dy);

} // namespace BPrivate
