// A view's font and focus policy for its widget.
#include "WidgetStyle.h"

#include "View.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace BPrivate {

// Carries a view's font and focus flag over to its Qt widget and escapes label text.
QFont WidgetFont(const BView& view) {
    BFont font;
    view.GetFont(&font);
    QFont shown = font.ToQFont();
    // Rounds to whole pixels: 12.5 gives 13, and 0.3 gives 1, since Qt refuses a pixel size of
    // zero.
    shown.setPixelSize(std::max(1, int(std::lround(font.Size()))));
    return shown;
}

void StyleWidget(QWidget* widget, const BView& view) {
    widget->setFont(WidgetFont(view));
    widget->setFocusPolicy((view.Flags() & B_NAVIGABLE) != 0 ? Qt::TabFocus : Qt::NoFocus);
}

QString ButtonText(const char* label) {
    return QString::fromUtf8(label).replace('&', "&&");
}

} // namespace BPrivate
