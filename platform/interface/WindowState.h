// What a BWindow keeps besides its own fields: its Qt window and the state of
// its drawing. The widget pointer is used on the interface thread only (the
// window's thread hands it over inside InterfaceThread::Call).
#pragma once

namespace BPrivate {

class WindowWidget;

struct WindowState {
    WindowWidget* widget = nullptr;
    bool hidden = true;
    // A kDrawUpdates message waits in the queue; further invalidations join it.
    bool drawQueued = false;
};

} // namespace BPrivate
