// BButton: a push button with a label. A click invokes its message.
#pragma once

#include "Control.h"

class BButton : public BControl {
public:
    BButton(BRect frame, const char* name, const char* label, BMessage* message,
            uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
            uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

    // The size Qt's button asks for with this label and the view's font.
    void GetPreferredSize(float* width, float* height) override;
    void ResizeToPreferred() override; // resizes to GetPreferredSize

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void UpdateWidget(QWidget* widget) override;
};
