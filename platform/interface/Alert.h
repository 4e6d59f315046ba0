// BAlert: a modal box with a title, a text, an icon for its type and one to
// three buttons. Go shows it on the interface thread, from whatever thread
// calls it, and returns the index of the button pressed; only the calling
// thread waits, and other windows keep working.
#pragma once

#include "AlertContent.h"
#include "InterfaceDefs.h"

#include <SupportDefs.h>

class BAlert {
public:
    // Null labels are left out; button0 is the leftmost button.
    BAlert(const char* title, const char* text, const char* button0, const char* button1 = nullptr,
           const char* button2 = nullptr, button_width width = B_WIDTH_AS_USUAL,
           alert_type type = B_INFO_ALERT);
    BAlert(const char* title, const char* text, const char* button0, const char* button1,
           const char* button2, button_width width, button_spacing spacing,
           alert_type type = B_INFO_ALERT);
    BAlert(const BAlert&) = delete;
    BAlert& operator=(const BAlert&) = delete;

    // The key (B_ESCAPE, or a plain character) that presses button index.
    void SetShortcut(int32 index, char key);
    char Shortcut(int32 index) const;
    int32 CountButtons() const { return int32(m_Content.buttons.size()); }

    // Shows the alert, waits for a button and returns its index, or B_ERROR
    // for an alert without buttons. Then deletes the alert, as the original
    // platform's alert window does: create it with new.
    int32 Go();

private:
    ~BAlert() = default;
    int32 Run() const;

    BPrivate::AlertContent m_Content;
};
