// Fonts measured with QFontMetricsF in the calling thread; Qt allows fonts
// and their metrics outside the GUI thread once the application runs.
#include "FontMeasure.h"

#include "InterfaceThread.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>

#include <optional>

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

// A font and its metrics, kept for the last size a thread asked for, since a
// view's Draw measures many strings in one font.
struct MeasuredFont {
    float size;
    QFont font;
    QFontMetricsF metrics;
};

const MeasuredFont& Measured(float size) {
    // One device a thread: a paint device is not shared between threads.
    thread_local QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(FontMeasure::kDotsPerMeter);
        image.setDotsPerMeterY(FontMeasure::kDotsPerMeter);
        return image;
    }();
    thread_local std::optional<MeasuredFont> last;
    if (!last || last->size != size) {
        QFont font = GeneralFont();
        font.setPointSizeF(size);
        last.emplace(MeasuredFont{size, font, QFontMetricsF(font, &device)});
    }
    return *last;
}

} // namespace

QFont FontMeasure::QtFont(const BFont& font) {
    return Measured(font.Size()).font;
}

float FontMeasure::StringWidth(const BFont& font, const char* string) {
    if (string == nullptr || *string == '\0') {
        return 0.0f;
    }
    return float(Measured(font.Size()).metrics.horizontalAdvance(QString::fromUtf8(string)));
}

font_height FontMeasure::Height(const BFont& font) {
    const QFontMetricsF& metrics = Measured(font.Size()).metrics;
    return {float(metrics.ascent()), float(metrics.descent()), float(metrics.leading())};
}

} // namespace BPrivate
