// For tests: what a view painted, waiting for a window's drawing, and the
// widget of a view.
#pragma once

#include <SupportDefs.h>

#include <QImage>

class BView;
class BWindow;
class QWidget;

namespace BPrivate {

class ViewAccess {
public:
    // The view's image as last painted, taken under the window's lock.
    static QImage Image(BView* view);
    // Returns once the window has drawn every invalidation made before the
    // call and handed the images to the widgets; B_TIMED_OUT (or another
    // error of the window's messenger) when that does not happen in time.
    static status_t WaitForUpdates(BWindow* window, bigtime_t timeout);
    // Only on the interface thread.
    static QWidget* Widget(BView* view);
};

} // namespace BPrivate
