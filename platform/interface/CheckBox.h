// BCheckBox: a box with a label, B_CONTROL_ON when ticked and B_CONTROL_OFF
// when not. A click toggles it and invokes the message.
#pragma once

#include "Control.h"

class BCheckBox : public BControl {
public:
    BCheckBox(BRect frame, const char* name, const char* label, BMessage* message,
              uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
              uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

    void GetPreferredSize(float* width, float* height) override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void UpdateWidget(QWidget* widget) override;
};
