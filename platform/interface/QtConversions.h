// Rectangles and colours between the kit and Qt. BRect's edges are
// inclusive, as QRect's are: (0, 0, 9, 9) covers ten pixels by ten in both.
#pragma once

#include "GraphicsDefs.h"
#include "Rect.h"

#include <QColor>
#include <QRect>

#include <cmath>

namespace BPrivate {

inline QRect ToQRect(BRect rect) {
    return QRect(QPoint(int(std::lround(rect.left)), int(std::lround(rect.top))),
                 QPoint(int(std::lround(rect.right)), int(std::lround(rect.bottom))));
}

// The area that the rectangle's pixels cover, for painting.
inline QRectF ToQRectF(BRect rect) {
    return QRectF(rect.left, rect.top, rect.Width() + 1, rect.Height() + 1);
}

inline QColor ToQColor(rgb_color colour) {
    return QColor(colour.red, colour.green, colour.blue, colour.alpha);
}

inline BRect ToBRect(const QRect& rect) {
    return BRect(float(rect.left()), float(rect.top()), float(rect.right()), float(rect.bottom()));
}

} // namespace BPrivate
