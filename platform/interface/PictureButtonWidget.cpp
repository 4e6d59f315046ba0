// Painting a picture button.
#include "PictureButtonWidget.h"

#include <QPainter>

namespace BPrivate {

// Paints a background colour and one of two recorded pictures over it, chosen at each repaint from
// Qt's own button state.
PictureButtonWidget::PictureButtonWidget(QWidget* parent, const QPicture& off, const QPicture& on)
    : QAbstractButton(parent), m_Off(off), m_On(on) {}

void PictureButtonWidget::SetBackground(const QColor& colour) {
    m_Background = colour;
    update();
}

void PictureButtonWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_Background);
    // Pressing a button that is already checked changes nothing on screen until its release.
    painter.drawPicture(0, 0, isDown() || isChecked() ? m_On : m_Off);
}

} // namespace BPrivate
