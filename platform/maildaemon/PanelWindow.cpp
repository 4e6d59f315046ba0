// PanelWindow: the panel above its two buttons, and what they do.
#include "PanelWindow.h"

#include <Application.h>
#include <Button.h>
#include <Message.h>
#include <TypeConstants.h>
#include <View.h>

#include <algorithm>

namespace MailDaemon {

namespace {

constexpr uint32 kSave = FourCC('S', 'a', 'v', 'e');
constexpr uint32 kCancel = FourCC('C', 'n', 'c', 'l');
constexpr float kMargin = 10;
constexpr float kButtonWidth = 80;
constexpr float kButtonHeight = 24;
// Two buttons with a margin on each side and one between them: 2 * 80 + 3 * 10 = 190.
constexpr float kNarrowest = 2 * kButtonWidth + 3 * kMargin;

// The content frame: the panel's size, with room for the buttons below.
BRect FrameFor(BView* panel) {
    float width = 0;
    float height = 0;
    panel->GetPreferredSize(&width, &height);
    // The larger of preferred and current size wins, so a panel already bigger than it asks for
    // isn't cut off.
    width = std::max(width, panel->Bounds().Width());
    height = std::max(height, panel->Bounds().Height());
    // A panel of 150 by 100 gives a frame 190 wide, as 160 would be too narrow for the buttons,
    // and 100 + 20 + 24 = 144 high.
    return BRect(100, 100, 100 + std::max(width + kMargin, kNarrowest),
                 100 + height + 2 * kMargin + kButtonHeight);
}

BButton* MakeButton(const char* name, const char* label, uint32 what, float right, float top) {
    // The button's message goes to its window by default, so what arrives in MessageReceived. The
    // follow flags keep it in the lower right corner on resizing.
    return new BButton(BRect(right - kButtonWidth, top, right, top + kButtonHeight), name, label,
                       new BMessage(what), B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
}

} // namespace

PanelWindow::PanelWindow(const char* title, BView* panel, BMessage* settings, bool* saved)
    : BWindow(FrameFor(panel), title, B_TITLED_WINDOW, B_ASYNCHRONOUS_CONTROLS), m_Panel(panel),
      m_Settings(settings), m_Saved(saved) {
    AddChild(panel);
    const BRect bounds = Bounds();
    const float top = bounds.bottom - kMargin - kButtonHeight;
    const float saveRight = bounds.right - kMargin;
    // In a window 190 wide, Save spans 100 to 180 and Cancel 10 to 90.
    AddChild(MakeButton("cancel", "Cancel", kCancel, saveRight - kButtonWidth - kMargin, top));
    AddChild(MakeButton("save", "Save", kSave, saveRight, top));
}

void PanelWindow::MessageReceived(BMessage* message) {
    switch (message->what) {
    case kSave:
        *m_Saved = m_Panel->Archive(m_Settings, true) == B_OK;
        // The window closes even when archiving failed; the caller learns of that only from saved
        // being false.
        PostMessage(B_QUIT_REQUESTED);
        break;
    case kCancel:
        PostMessage(B_QUIT_REQUESTED);
        break;
    default:
        BWindow::MessageReceived(message);
    }
}

bool PanelWindow::QuitRequested() {
    // A window deletes the views still attached to it when it quits, so the panel must be detached
    // before true is returned. Both buttons and the close box come through here.
    RemoveChild(m_Panel);
    be_app->PostMessage(B_QUIT_REQUESTED);
    return true;
}

} // namespace MailDaemon
