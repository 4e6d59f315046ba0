// The application's list of its windows. The application kit knows nothing
// of windows; the interface kit's BWindow enters itself here while it exists,
// so that BApplication can count its windows and ask them to quit.
#pragma once

#include "Messenger.h"

#include <vector>

class BLooper;
class BWindow;

namespace BPrivate {

class WindowRegistry {
public:
    struct Entry {
        BWindow* window; // only to be handed out, never followed here
        BMessenger messenger;
    };

    // window is looper; both names for the one object.
    static void Add(BWindow* window, BLooper* looper);
    static void Remove(BWindow* window);
    // The windows as they are at the call, in the order they came.
    static std::vector<Entry> Windows();
};

} // namespace BPrivate
