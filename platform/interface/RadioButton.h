// BRadioButton: a round button with a label, B_CONTROL_ON when chosen. A
// click turns it on and invokes the message; the radio buttons of one parent
// view turn the others off.
#pragma once

#include "Control.h"

class BRadioButton : public BControl {
public:
    BRadioButton(BRect frame, const char* name, const char* label, BMessage* message,
                 uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
                 uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

    // Turning one on turns off its siblings that are radio buttons.
    void SetValue(int32 value) override;
    void GetPreferredSize(float* width, float* height) override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void UpdateWidget(QWidget* widget) override;
};
