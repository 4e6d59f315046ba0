// BButton as a QPushButton; a click posts to the button, which invokes.
#include "Button.h"

#include "WidgetInput.h"
#include "WidgetStyle.h"

#include <QPushButton>

// Makes the button's Qt widget and keeps its label current, leaving the enabled state, message and
// target to BControl. CreateWidget ends with UpdateWidget, so a new widget starts out showing the
// control's present state.
BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message,
                 uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags) {}

void BButton::GetPreferredSize(float* width, float* height) {
    GetWidgetSize(width, height);
}

void BButton::ResizeToPreferred() {
    BControl::ResizeToPreferred();
}

QWidget* BButton::CreateWidget(QWidget* parent) {
    auto* button = new QPushButton(parent);
    BPrivate::StyleWidget(button, *this);
    QObject::connect(button, &QPushButton::clicked, button,
                     [input = BPrivate::WidgetInput(this)] { input.Post(); });
    UpdateWidget(button);
    return button;
}

void BButton::UpdateWidget(QWidget* widget) {
    BControl::UpdateWidget(widget);
    // The cast relies on CreateWidget making a QPushButton.
    static_cast<QPushButton*>(widget)->setText(BPrivate::ButtonText(Label()));
}
