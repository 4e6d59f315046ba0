// The messages that a window sends itself: from its widgets on the interface
// thread, which report what happened without waiting, and from its own
// calls that leave work for later (drawing what was invalidated).
#pragma once

#include <SupportDefs.h>

namespace BPrivate {

enum : uint32 {
    kDrawUpdates = FourCC('_', 'k', 'D', 'U'),  // Draw what is pending
    kFlushUpdates = FourCC('_', 'k', 'F', 'U'), // the same, and reply once shown
    kSizeChanged = FourCC('_', 'k', 'S', 'C'),  // the widget's size may have changed
    kFocusChanged = FourCC('_', 'k', 'F', 'C'), // Qt's focus in the window moved
};

} // namespace BPrivate
