// A widget's size hint as a view's preferred size.
#pragma once

#include <functional>

class QWidget;

namespace BPrivate {

// Runs make on the interface thread, takes the widget's size hint and deletes
// it. The size is one less than the hint's pixel count in each direction,
// since a frame's edges are inclusive: a view resized to it shows exactly
// the hint.
void PreferredSize(const std::function<QWidget*()>& make, float* width, float* height);

} // namespace BPrivate
