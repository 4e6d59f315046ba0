// For tests: the Qt window of a BWindow, only on the interface thread.
#pragma once

class BWindow;
class QWidget;

namespace BPrivate {

class WindowAccess {
public:
    static QWidget* Widget(BWindow* window);
};

} // namespace BPrivate
