// Fonts measured with QFontMetricsF in the calling thread; Qt allows fonts
// and their metrics outside the GUI thread once the application runs.
#include "FontMeasure.h"

#include "InterfaceThread.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>

namespace BPrivate {

namespace {

// The system's general font, asked for once on the interface thread (which
// also makes sure that Qt runs before any font is made elsewhere).
const QFont& GeneralFont() {
    static const QFont font = [] {
        QFont general;
        InterfaceThread::Call(
            [&] { general = QFontDatabase::systemFont(QFontDatabase::GeneralFont); });
        return general;
    }();
    return font;
}

QFontMetricsF MetricsOf(const BFont& font) {
    // One device a thread: a paint device is not shared between threads.
    thread_local QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(FontMeasure::kDotsPerMeter);
        image.setDotsPerMeterY(FontMeasure::kDotsPerMeter);
        return image;
    }();
    return QFontMetricsF(FontMeasure::QtFont(font), &device);
}

} // namespace

QFont FontMeasure::QtFont(const BFont& font) {
    QFont qtFont = GeneralFont();
    qtFont.setPointSizeF(font.Size());
    return qtFont;
}

float FontMeasure::StringWidth(const BFont& font, const char* string) {
    if (string == nullptr || *string == '\0') {
        return 0.0f;
    }
    return float(MetricsOf(font).horizontalAdvance(QString::fromUtf8(string)));
}

font_height FontMeasure::Height(const BFont& font) {
    const QFontMetricsF metrics = MetricsOf(font);
    return {float(metrics.ascent()), float(metrics.descent()), float(metrics.leading())};
}

} // namespace BPrivate
