// BRadioButton as a QRadioButton. Qt's own exclusivity is off: the buttons
// of one parent turn each other off in SetValue, so that the value and the
// widget always agree.
#include "RadioButton.h"

#include "WidgetInput.h"
#include "WidgetStyle.h"

#include <QRadioButton>

BRadioButton::BRadioButton(BRect frame, const char* name, const char* label, BMessage* message,
                           uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags) {}

void BRadioButton::SetValue(int32 value) {
    BControl::SetValue(value);
    if (value != B_CONTROL_ON || Parent() == nullptr) {
        return;
    }
    for (int32 index = 0; index < Parent()->CountChildren(); index++) {
        auto* sibling = dynamic_cast<BRadioButton*>(Parent()->ChildAt(index));
        if (sibling != nullptr && sibling != this && sibling->Value() != B_CONTROL_OFF) {
            sibling->SetValue(B_CONTROL_OFF);
        }
    }
}

void BRadioButton::GetPreferredSize(float* width, float* height) {
    GetWidgetSize(width, height);
}

QWidget* BRadioButton::CreateWidget(QWidget* parent) {
    auto* button = new QRadioButton(parent);
    button->setAutoExclusive(false);
    BPrivate::StyleWidget(button, *this);
    // A click on a radio button always chooses it, even one already on.
    QObject::connect(button, &QRadioButton::clicked, button,
                     [input = BPrivate::WidgetInput(this)] { input.PostValue(B_CONTROL_ON); });
    UpdateWidget(button);
    return button;
}

void BRadioButton::UpdateWidget(QWidget* widget) {
    BControl::UpdateWidget(widget);
    auto* button = static_cast<QRadioButton*>(widget);
    button->setText(BPrivate::ButtonText(Label()));
    button->setChecked(Value() == B_CONTROL_ON);
}
