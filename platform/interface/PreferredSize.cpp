// Preferred sizes from Qt's size hints.
#include "PreferredSize.h"

#include "InterfaceThread.h"

#include <QWidget>

#include <algorithm>
#include <memory>

namespace BPrivate {

// Measures a temporary widget on the interface thread and converts its size hint into a view's
// width and height.
void PreferredSize(const std::function<QWidget*()>& make, float* width, float* height) {
    QSize hint;
    InterfaceThread::Call([&] {
        std::unique_ptr<QWidget> widget(make());
        // Applies the style first, since it can alter the hint.
        widget->ensurePolished();
        hint = widget->sizeHint();
    });
    // A hint of 80 pixels gives 79, while Qt's invalid hint of -1 is raised to 1 and gives 0.
    if (width != nullptr) {
        *width = float(std::max(hint.width(), 1) - 1);
    }
    if (height != nullptr) {
        *height = float(std::max(hint.height(), 1) - 1);
    }
}

} // namespace BPrivate
