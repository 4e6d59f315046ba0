// DatabaseWindow: the server's main window, with the controls on top and the
// list of words below. Closing it asks the application to quit.
#pragma once

#include <Window.h>

class ControlsView;
class WordsView;

class DatabaseWindow : public BWindow {
public:
    // Builds the window and both views; a view that cannot be made is
    // reported and left out. Minimized in server mode.
    DatabaseWindow();

    // Hands the mouse wheel to the words view.
    void MessageReceived(BMessage* message) override;
    // Posts B_QUIT_REQUESTED to the application and agrees to close.
    bool QuitRequested() override;

    ControlsView* m_ControlsViewPntr = nullptr;
    WordsView* m_WordsViewPntr = nullptr;
};
