/*
 * Finds the sizes that a layout needs by asking real controls: each sample is placed in a
 * temporary window that is never shown, asked for its preferred height and destroyed. The margin
 * and the line height come straight from the plain font instead. The results are left in globals,
 * so MeasureControlMetrics must run before they are read, and after the BApplication exists, since
 * windows depend on it.
 */
#include "ControlMetrics.h"

#include "ErrorReporting.h"

#include <Button.h>
#include <CheckBox.h>
#include <Font.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <RadioButton.h>
#include <StringView.h>
#include <TextControl.h>
#include <Window.h>

#include <cmath>
#include <memory>
#include <new>

// A height still 0 after measuring means that its sample or the window could not be made.
float g_MarginBetweenControls = 0;
float g_LineOfTextHeight = 0;
float g_StringViewHeight = 0;
float g_ButtonHeight = 0;
float g_CheckBoxHeight = 0;
float g_RadioButtonHeight = 0;
float g_PopUpMenuHeight = 0;
float g_TextBoxHeight = 0;

namespace {

const char* const kSampleText = "Testing My Things";
constexpr uint32 kSampleItemCommand = 12345;

// Adds the sample to the window, stores its preferred height and takes it
// away again; a sample that could not be made leaves the height alone.
void MeasureHeight(BWindow* window, BView* sample, float* height) {
    // Owns the sample on every path, so callers can pass the result of new without checking it.
    std::unique_ptr<BView> owner(sample);
    if (sample == nullptr)
        return;
    // A window's view tree may be changed only while the window is locked.
    window->Lock();
    window->AddChild(sample);
    float width = 0;
    sample->GetPreferredSize(&width, height);
    // A window deletes the views still attached to it, so the sample is detached before owner
    // frees it.
    window->RemoveChild(sample);
    window->Unlock();
}

// A menu bar holding a pop-up menu of one item; null unless all three could
// be made.
BMenuBar* SampleMenuBar(BRect frame) {
    auto* bar = new (std::nothrow)
        BMenuBar(frame, kSampleText, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_ITEMS_IN_COLUMN, true);
    auto* menu = new (std::nothrow) BPopUpMenu(kSampleText, true, true, B_ITEMS_IN_COLUMN);
    auto* item = new (std::nothrow)
        BMenuItem(kSampleText, new (std::nothrow) BMessage(kSampleItemCommand), 'g');
    // Nothing is attached yet, so each part is deleted by itself; deleting a null one does
    // nothing.
    if (bar == nullptr || menu == nullptr || item == nullptr) {
        delete bar;
        delete menu;
        delete item;
        return nullptr;
    }
    // From here the menu owns the item and the bar owns the menu, so deleting the bar frees all
    // three.
    menu->AddItem(item);
    bar->AddItem(menu);
    return bar;
}

void MeasureSamples(BWindow* window) {
    const BRect frame = window->Bounds();
    const uint32 resizing = B_FOLLOW_LEFT | B_FOLLOW_TOP;
    const uint32 flags = B_WILL_DRAW | B_NAVIGABLE;
    MeasureHeight(window,
                  new (std::nothrow)
                      BStringView(frame, kSampleText, kSampleText, resizing, B_WILL_DRAW),
                  &g_StringViewHeight);
    MeasureHeight(window,
                  new (std::nothrow)
                      BButton(frame, kSampleText, kSampleText, nullptr, resizing, flags),
                  &g_ButtonHeight);
    MeasureHeight(window,
                  new (std::nothrow) BTextControl(frame, kSampleText, nullptr, kSampleText, nullptr,
                                                  resizing, flags),
                  &g_TextBoxHeight);
    MeasureHeight(window,
                  new (std::nothrow)
                      BCheckBox(frame, kSampleText, kSampleText, nullptr, resizing, flags),
                  &g_CheckBoxHeight);
    MeasureHeight(window,
                  new (std::nothrow)
                      BRadioButton(frame, kSampleText, kSampleText, nullptr, resizing, flags),
                  &g_RadioButtonHeight);
    // The height stored is that of the whole bar around the menu.
    MeasureHeight(window, SampleMenuBar(frame), &g_PopUpMenuHeight);
}

} // namespace

bool MeasureControlMetrics() {
    // Whole pixels: the margin rounds down, 10.7 to 10, while the line height below rounds up,
    // 12.4 to 13, so that no text is cut off.
    g_MarginBetweenControls = std::trunc(be_plain_font->StringWidth("M"));
    font_height height;
    be_plain_font->GetHeight(&height);
    g_LineOfTextHeight = std::ceil(height.ascent + height.descent + height.leading);

    auto* window = new (std::nothrow)
        BWindow(BRect(10, 20, 200, 200), "Temporary Window", B_DOCUMENT_WINDOW,
                B_ASYNCHRONOUS_CONTROLS | B_NO_WORKSPACE_ACTIVATION, B_CURRENT_WORKSPACE);
    if (window == nullptr || window->InitCheck() != B_OK) {
        delete window;
        DisplayErrorMessage("Unable to create temporary window for finding sizes of controls.");
        return false;
    }
    MeasureSamples(window);
    // Quit must be called with the window locked. It also destroys the window, so there is no
    // Unlock or delete after it.
    window->Lock();
    window->Quit();
    return true;
}
