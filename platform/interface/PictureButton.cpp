// BPictureButton on a PictureButtonWidget. A release over the button posts
// to it (with the new value for a two-state button), and it invokes.
#include "PictureButton.h"

#include "PictureButtonWidget.h"
#include "QtConversions.h"
#include "WidgetInput.h"
#include "WidgetStyle.h"

#include <QPicture>

namespace {

// Connects a control to a Qt button that paints recorded pictures, and carries its state both
// ways. CreateWidget hands over the pictures, the background and the click handler, then lets
// UpdateWidget copy the control's value into the button's checked state. The unchecked cast here
// relies on CreateWidget returning a PictureButtonWidget.
BPrivate::PictureButtonWidget* WidgetOf(QWidget* widget) {
    return static_cast<BPrivate::PictureButtonWidget*>(widget);
}

} // namespace

BPictureButton::BPictureButton(BRect frame, const char* name, BPicture* off, BPicture* on,
                               BMessage* message, uint32 behavior, uint32 resizingMode,
                               uint32 flags)
    : BControl(frame, name, nullptr, message, resizingMode, flags), m_Behavior(behavior) {
    // A null picture leaves the member as its default, an empty recording.
    if (off != nullptr) {
        m_Off = *off;
    }
    if (on != nullptr) {
        m_On = *on;
    }
}

QWidget* BPictureButton::CreateWidget(QWidget* parent) {
    auto* button = new BPrivate::PictureButtonWidget(parent, m_Off.Recording(), m_On.Recording());
    BPrivate::StyleWidget(button, *this);
    button->SetBackground(BPrivate::ToQColor(ViewColor()));
    button->setCheckable(m_Behavior == B_TWO_STATE_BUTTON);
    // Qt has already toggled a checkable button when clicked arrives, so checked is the new state.
    // The handler captures the behaviour by value and so need not read the control's fields on the
    // interface thread.
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [twoState = m_Behavior == B_TWO_STATE_BUTTON,
                      input = BPrivate::WidgetInput(this)](bool checked) {
                         if (twoState) {
                             input.PostValue(checked ? B_CONTROL_ON : B_CONTROL_OFF);
                         } else {
                             input.Post();
                         }
                     });
    // Setting the checked state from code does not emit clicked, so this first update posts no
    // input.
    UpdateWidget(button);
    return button;
}

void BPictureButton::UpdateWidget(QWidget* widget) {
    BControl::UpdateWidget(widget);
    // A one-state button stays unchecked even when its value is B_CONTROL_ON; otherwise it would
    // keep showing the "on" picture.
    WidgetOf(widget)->setChecked(m_Behavior == B_TWO_STATE_BUTTON && Value() == B_CONTROL_ON);
}

void BPictureButton::ViewColorChanged(QWidget* widget, rgb_color colour) {
    WidgetOf(widget)->SetBackground(BPrivate::ToQColor(colour));
}
