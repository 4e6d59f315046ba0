// Fonts for drawing and measuring in any thread, so that a window's thread
// needs no call to the interface thread for each string. Sizes count pixels,
// as BFont's do: fonts are measured against a 72-dpi device, and the views'
// images are 72-dpi devices too, so a point is a pixel in both.
#pragma once

#include "Font.h"

#include <QFont>

namespace BPrivate {

class FontMeasure {
public:
    // Qt's font for font; the system's general font at its size.
    static QFont QtFont(const BFont& font);
    static float StringWidth(const BFont& font, const char* string);
    static font_height Height(const BFont& font);

    // The dots per metre of a 72-dpi device.
    static constexpr int kDotsPerMeter = 2835;
};

} // namespace BPrivate
