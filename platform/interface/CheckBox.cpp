// BCheckBox as a QCheckBox; a click posts the new value to the box.
#include "CheckBox.h"

#include "WidgetInput.h"
#include "WidgetStyle.h"

#include <QCheckBox>

// Carries the tick between Qt and the control's value: a click posts B_CONTROL_ON or B_CONTROL_OFF
// to the control, and UpdateWidget sets the tick from Value.
BCheckBox::BCheckBox(BRect frame, const char* name, const char* label, BMessage* message,
                     uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags) {}

void BCheckBox::GetPreferredSize(float* width, float* height) {
    GetWidgetSize(width, height);
}

QWidget* BCheckBox::CreateWidget(QWidget* parent) {
    auto* box = new QCheckBox(parent);
    BPrivate::StyleWidget(box, *this);
    QObject::connect(box, &QCheckBox::clicked, box,
                     [input = BPrivate::WidgetInput(this)](bool checked) {
                         input.PostValue(checked ? B_CONTROL_ON : B_CONTROL_OFF);
                     });
    UpdateWidget(box);
    return box;
}

void BCheckBox::UpdateWidget(QWidget* widget) {
    BControl::UpdateWidget(widget);
    auto* box = static_cast<QCheckBox*>(widget);
    box->setText(BPrivate::ButtonText(Label()));
    // setChecked does not emit clicked, so showing a value set by the program posts nothing back.
    // Any value but B_CONTROL_ON shows as unticked.
    box->setChecked(Value() == B_CONTROL_ON);
}
