// Test access to a window's Qt window.
#include "WindowAccess.h"

#include "Window.h"
#include "WindowState.h"
#include "WindowWidget.h"

namespace BPrivate {

QWidget* WindowAccess::Widget(BWindow* window) {
    return window->m_State->widget;
}

} // namespace BPrivate
