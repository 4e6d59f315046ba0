// BFont measured with QFontMetricsF on the interface thread.
#include "Font.h"

#include "InterfaceThread.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>

#include <cstring>

namespace {

const BFont s_PlainFont;

// Font sizes count pixels, as the original platform's do: Qt measures points
// against a device, so the fonts are measured against one of 72 dpi, where a
// point is a pixel.
QFontMetricsF MetricsOf(const QFont& font) {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        constexpr int kDotsPerMeterAt72Dpi = 2835;
        image.setDotsPerMeterX(kDotsPerMeterAt72Dpi);
        image.setDotsPerMeterY(kDotsPerMeterAt72Dpi);
        return image;
    }();
    return QFontMetricsF(font, &device);
}

} // namespace

const BFont* be_plain_font = &s_PlainFont;

BFont::BFont() = default;

BFont::BFont(const BFont* font) : BFont(font != nullptr ? *font : s_PlainFont) {}

void BFont::SetSize(float size) {
    if (size > 0.0f) {
        m_Size = size;
    }
}

void BFont::SetRotation(float degrees) {
    m_Rotation = degrees;
}

float BFont::StringWidth(const char* string) const {
    return StringWidth(string, string != nullptr ? int32(std::strlen(string)) : 0);
}

float BFont::StringWidth(const char* string, int32 length) const {
    if (string == nullptr || length <= 0) {
        return 0.0f;
    }
    float width = 0.0f;
    BPrivate::InterfaceThread::Call([&] {
        // A string shorter than length ends at its NUL.
        QString text = QString::fromUtf8(string, qsizetype(strnlen(string, size_t(length))));
        width = float(MetricsOf(ToQFont()).horizontalAdvance(text));
    });
    return width;
}

void BFont::GetHeight(font_height* height) const {
    if (height == nullptr) {
        return;
    }
    *height = {0.0f, 0.0f, 0.0f};
    BPrivate::InterfaceThread::Call([&] {
        QFontMetricsF metrics = MetricsOf(ToQFont());
        *height = {float(metrics.ascent()), float(metrics.descent()), float(metrics.leading())};
    });
}

QFont BFont::ToQFont() const {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(m_Size);
    return font;
}
