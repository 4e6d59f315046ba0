// The widget of a BTextControl: a QLabel left of the divider and a QLineEdit
// from the divider to the right edge, both the widget's full height. The
// children are named "label" and "field" for whoever drives them.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace BPrivate {

class TextControlWidget : public QWidget {
public:
    explicit TextControlWidget(QWidget* parent);

    QLabel* Label() const { return m_Label; }
    QLineEdit* Field() const { return m_Field; }
    void SetDivider(int divider);
    // The label as wide as the divider (or its text, if wider) beside the
    // field's own hint.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Place();

    QLabel* m_Label;
    QLineEdit* m_Field;
    int m_Divider = 0;
};

} // namespace BPrivate
