// The label and field of a text control, placed by hand at the divider.
#include "TextControlWidget.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace BPrivate {

TextControlWidget::TextControlWidget(QWidget* parent)
    : QWidget(parent), m_Label(new QLabel(this)), m_Field(new QLineEdit(this)) {
    m_Label->setObjectName("label");
    // Without this QLabel guesses the format, and label text that looks like markup would be
    // rendered as rich text.
    m_Label->setTextFormat(Qt::PlainText);
    m_Field->setObjectName("field");
    // BView::MakeFocus sets the focus on this outer widget; the proxy hands it to the field.
    setFocusProxy(m_Field);
}

void TextControlWidget::SetDivider(int divider) {
    m_Divider = std::max(divider, 0);
    Place();
}

QSize TextControlWidget::sizeHint() const {
    const QSize label = m_Label->text().isEmpty() ? QSize(0, 0) : m_Label->sizeHint();
    const QSize field = m_Field->sizeHint();
    // Divider 80, label 50, field 120 give 200; a label of 100 gives 220, though Place still ends
    // the label at 80.
    return {std::max(m_Divider, label.width()) + field.width(),
            std::max(label.height(), field.height())};
}

void TextControlWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Place();
}

void TextControlWidget::Place() {
    // Clamped here, not in m_Divider, so widening restores the divider: at width 60, a divider of
    // 80 leaves the field 0 wide, not -20.
    const int divider = std::min(m_Divider, width());
    m_Label->setGeometry(0, 0, divider, height());
    m_Field->setGeometry(divider, 0, width() - divider, height());
}

} // namespace BPrivate
