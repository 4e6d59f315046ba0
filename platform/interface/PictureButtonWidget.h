// The widget of a BPictureButton: fills itself with the view colour and
// plays the "off" picture, or the "on" one while pressed or checked.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPicture>

namespace BPrivate {

class PictureButtonWidget : public QAbstractButton {
public:
    PictureButtonWidget(QWidget* parent, const QPicture& off, const QPicture& on);

    void SetBackground(const QColor& colour);
    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPicture m_Off;
    QPicture m_On;
    QColor m_Background;
};

} // namespace BPrivate
