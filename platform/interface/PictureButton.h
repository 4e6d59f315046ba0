// BPictureButton: a button drawn with two recorded pictures: the view
// colour, then the "off" picture, or the "on" one while it is pressed (and,
// for a two-state button, while its value is B_CONTROL_ON). It invokes its
// message on release; a two-state button toggles its value first.
#pragma once

#include "Control.h"
#include "Picture.h"

enum { B_ONE_STATE_BUTTON = 0, B_TWO_STATE_BUTTON = 1 };

class BPictureButton : public BControl {
public:
    // Copies the pictures; null ones draw nothing.
    BPictureButton(BRect frame, const char* name, BPicture* off, BPicture* on, BMessage* message,
                   uint32 behavior = B_ONE_STATE_BUTTON,
                   uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
                   uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

    uint32 Behavior() const { return m_Behavior; }

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void UpdateWidget(QWidget* widget) override;
    void ViewColorChanged(QWidget* widget, rgb_color colour) override;

private:
    BPicture m_Off;
    BPicture m_On;
    uint32 m_Behavior;
};
