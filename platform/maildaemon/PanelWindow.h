// PanelWindow: a filter's configuration panel in a window, with "Save" and
// "Cancel" below it. Save has the panel archive itself into the settings
// (and, through the meta data it was given, into the chain's meta data) and
// closes the window; Cancel or closing the window leaves both alone. Either
// way the window gives the panel back as it quits (so that the panel, whose
// code is the add-on's, is deleted by its owner before the add-on is
// closed), and the application quits.
#pragma once

#include <Window.h>

class BMessage;
class BView;

namespace MailDaemon {

class PanelWindow : public BWindow {
public:
    // panel stays the caller's; settings must outlive the window. saved
    // becomes true once the panel has archived itself into settings.
    PanelWindow(const char* title, BView* panel, BMessage* settings, bool* saved);

    void MessageReceived(BMessage* message) override;
    bool QuitRequested() override;

private:
    BView* m_Panel;
    BMessage* m_Settings;
    bool* m_Saved;
};

} // namespace MailDaemon
