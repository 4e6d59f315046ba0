// BTextControl: a label at the left and an editable one-line text field
// from the divider to the right edge. Enter in the field invokes the message
// with the text already taken. A disabled text control is read-only.
#pragma once

#include "Control.h"

class BTextControl : public BControl {
public:
    BTextControl(BRect frame, const char* name, const char* label, const char* text,
                 BMessage* message, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
                 uint32 flags = B_WILL_DRAW | B_NAVIGABLE);

    void SetText(const char* text);
    const char* Text() const;           // what the field holds now
    void SetDivider(float xCoordinate); // x where the field starts, in the control's coordinates
    float Divider() const { return m_Divider; }
    // The label's width up to the divider (or the label's own width), then
    // the field's size hint.
    void GetPreferredSize(float* width, float* height) override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void UpdateWidget(QWidget* widget) override;
    void MessageReceived(BMessage* message) override;

private:
    // Set in the window's thread, or read back from the field by Text().
    mutable BString m_Text;
    float m_Divider = 0.0f;
};
