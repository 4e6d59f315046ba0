/*
 * Puts the controls view above the words view, passes wheel turns straight to the words view, and
 * turns closing the window into a request that the application quit.
 */
#include "DatabaseWindow.h"

#include "ControlsView.h"
#include "ErrorReporting.h"
#include "Globals.h"
#include "WordsView.h"

#include <AppDefs.h>
#include <Application.h>
#include <Message.h>

#include <new>

namespace {

void ReportViewFailure() {
    DisplayErrorMessage("Unable to initialise the window contents.");
}

} // namespace

DatabaseWindow::DatabaseWindow()
    : BWindow(BRect(30, 30, 620, 400), "Hollin's Bayesian Spam Database Server", B_DOCUMENT_WINDOW,
              0, B_CURRENT_WORKSPACE) {
    const BRect bounds = Bounds();
    m_ControlsViewPntr = new (std::nothrow) ControlsView(bounds);
    if (m_ControlsViewPntr == nullptr) {
        ReportViewFailure();
        return;
    }
    AddChild(m_ControlsViewPntr);

    // AddChild has already attached the controls view, which shrinks to its rows at that point.
    // Read any earlier, its bottom would still be the window's, leaving the words no room.
    const BRect wordsFrame(bounds.left, m_ControlsViewPntr->Frame().bottom + 1, bounds.right,
                           bounds.bottom);
    m_WordsViewPntr = new (std::nothrow) WordsView(wordsFrame);
    if (m_WordsViewPntr == nullptr) {
        ReportViewFailure();
        return;
    }
    AddChild(m_WordsViewPntr);

    if (g_ServerMode)
        Minimize(true);
}

void DatabaseWindow::MessageReceived(BMessage* message) {
    // The wheel scrolls the words whichever view has the focus.
    if (message->what == B_MOUSE_WHEEL_CHANGED && m_WordsViewPntr != nullptr)
        m_WordsViewPntr->MessageReceived(message);
    else
        BWindow::MessageReceived(message);
}

bool DatabaseWindow::QuitRequested() {
    be_app->PostMessage(B_QUIT_REQUESTED);
    return true;
}
