/*
 * Builds the panel of settings, commands and totals and keeps it in step with the application by
 * polling. Attaching the view to a window lays out the rows; after that each pulse may take a
 * snapshot of the application's state, compare it with the cached values and change the controls
 * that differ. Edits travel the other way: a control's message reaches MessageReceived, which
 * compares the control with the same caches and sends a command if they differ. The submitting
 * code leaves the caches alone, so a later poll takes up what the application then holds. Commands
 * that need no input go straight from button or menu item to the application.
 */
#include "ControlsView.h"

#include "CWKApp.h"
#include "ControlMetrics.h"
#include "ControlRows.h"
#include "ErrorReporting.h"
#include "EstimateDisplay.h"
#include "Globals.h"
#include "ModeDescriptions.h"
#include "SubmitCommand.h"

#include <AppDefs.h>
#include <Application.h>
#include <Button.h>
#include <CheckBox.h>
#include <Entry.h>
#include <FilePanel.h>
#include <FindDirectory.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <OS.h>
#include <Path.h>
#include <PopUpMenu.h>
#include <TextControl.h>
#include <Window.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <new>

namespace {

constexpr uint32 kResizing = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP;
// B_PULSE_NEEDED and B_FRAME_EVENTS make the system call Pulse and FrameResized; without them the
// view would neither poll nor mark its modes again after a resize.
constexpr uint32 kFlags = B_WILL_DRAW | B_PULSE_NEEDED | B_NAVIGABLE_JUMP | B_FRAME_EVENTS;
constexpr uint32 kControlFlags = B_WILL_DRAW | B_NAVIGABLE;

// Adds a control made with new (std::nothrow) to parent, aimed at target;
// false when it could not be made.
bool AddTargetedChild(BView* parent, BControl* control, const BHandler* target) {
    if (control == nullptr)
        return false;
    // From here the parent owns the control and deletes it along with itself, so the control
    // pointers kept as members need no delete. The target is set after attaching, because a
    // control without one takes its window as the target when it is attached.
    parent->AddChild(control);
    control->SetTarget(target);
    return true;
}
// Times are in microseconds: 0.2 s between polls, 0.1 s of waiting for the application's lock, and
// 5 s each for delivering the database name request and for its reply.
constexpr bigtime_t kPollInterval = 200000;
constexpr bigtime_t kAppLockTimeout = 100000;
constexpr bigtime_t kDatabaseNameTimeout = 5000000;

// The start values of the caches: no mode, and numbers unlikely enough that
// the first poll fills every control.
const char* const kUnknownName = "Unknown...";
constexpr uint32 kStartPurgeAge = 12345678;
constexpr uint32 kStartCount = 87654321;
// Used for its width alone: the blanks at both ends make the purge fields a little wider than
// their eight digits. The count sample below gives both the width and the first text of the
// totals.
const char* const kPurgeSample = " 12345678 ";
const char* const kCountSample = "87654321";
// One past the last index of each name table, so it equals no mode that has a menu item and the
// next poll sees a difference.
constexpr int32 kNoScoringMode = g_ScoringModeCount;
constexpr int32 kNoTokenizeMode = g_TokenizeModeCount;
constexpr int32 kNoClassifierProfile = g_ClassifierProfileCount;

void ReportControlFailure() {
    DisplayErrorMessage("Unable to initialise the controls view.");
}

// A command aimed at a property of the application, with no value.
BMessage* PropertyCommand(uint32 command, PropertyNumbersEnum property) {
    auto* message = new (std::nothrow) BMessage(command);
    // The specifier tells the application which property the command is for. A null message, when
    // memory runs out, is passed on to the caller.
    if (message != nullptr)
        message->AddSpecifier(g_PropertyNames[property]);
    return message;
}

// The text read as an unsigned decimal number, as strtoul reads it: blanks
// and a plus sign first are skipped, reading stops at the first character
// that is no digit, and text without digits is 0. A number beyond 32 bits
// stays at the largest one rather than wrapping, and a minus sign is no
// digit, so that no typed text turns into a huge number by accident.
uint32 UnsignedNumber(const char* text) {
    // The cast matters: isspace is undefined for negative values, which a plain char can hold for
    // bytes above 127.
    while (std::isspace(static_cast<unsigned char>(*text)))
        text++;
    if (*text == '+')
        text++;
    uint64 value = 0;
    // The sum is formed in 64 bits and cut back after every digit, so the largest step is
    // 4294967295 × 10 + 9, which fits. "4294967296" therefore gives 4294967295, and further digits
    // leave it there. " +12ab" gives 12, and "-5" gives 0.
    for (; *text >= '0' && *text <= '9'; text++)
        value = std::min<uint64>(value * 10 + uint64(*text - '0'), 0xFFFFFFFF);
    return uint32(value);
}

void ShowNumber(BTextControl* control, uint32 value) {
    // The largest 32-bit number has ten digits, so with the closing zero 11 of the 16 bytes are
    // used. The cast below makes the argument match %lu whatever type uint32 is based on.
    char text[16];
    snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(value));
    control->SetText(text);
}

// Marks the item of the mode; radio mode unmarks the others.
void MarkMode(BPopUpMenu* menu, int32 mode) {
    // ItemAt gives null for an index outside the menu, so a mode without an item leaves the marks
    // as they are.
    if (BMenuItem* item = menu->ItemAt(mode))
        item->SetMarked(true);
}

// The folder that holds the current database file, asked of the
// application; "." when there is no answer or the path has no parent.
BString DatabaseDirectory() {
    // The request is synchronous, so the calling thread waits here until the answer comes or a
    // time-out passes. The chain of conditions below runs in order, each step using the result of
    // the one before; path points into reply, which must therefore live until file has been set. A
    // database at /boot/home/data/words gives /boot/home/data.
    BMessage request(B_GET_PROPERTY);
    request.AddSpecifier(g_PropertyNames[PN_DATABASE_FILE]);
    BMessage reply;
    const char* path = nullptr;
    BPath file;
    BPath parent;
    if (be_app_messenger.SendMessage(&request, &reply, kDatabaseNameTimeout,
                                     kDatabaseNameTimeout) == B_OK &&
        reply.FindString("result", &path) == B_OK && file.SetTo(path) == B_OK &&
        file.GetParent(&parent) == B_OK)
        return BString(parent.Path());
    return BString(".");
}

// The folder "mail" in the home folder, else the home folder, else ".".
BString EstimateDirectory() {
    BPath home;
    if (find_directory(B_USER_DIRECTORY, &home) != B_OK)
        return BString(".");
    BPath mail(home);
    BEntry entry;
    // SetTo follows a symbolic link, so a link named "mail" counts by what it points to. Exists is
    // asked as well because an entry can be set to a name that is not there, as long as its folder
    // is.
    if (mail.Append("mail") == B_OK && entry.SetTo(mail.Path(), true) == B_OK && entry.Exists())
        return BString(mail.Path());
    return BString(home.Path());
}

// An open panel for files that starts in directory; null, with the failure
// reported, when the directory has no entry reference.
BFilePanel* MakeFilePanel(const BString& directory, BMessenger target, BMessage* message) {
    entry_ref start;
    if (get_ref_for_path(directory.String(), &start) != B_OK) {
        DisplayErrorMessage("Unable to set up the file requestor starting directory.  Sorry.");
        return nullptr;
    }
    // The panel lets the user pick several files but no folders, does not block other windows, and
    // is hidden rather than deleted when done, so that the same object can be shown again. With a
    // null message it sends the standard B_REFS_RECEIVED.
    return new (std::nothrow)
        BFilePanel(B_OPEN_PANEL, &target, &start, B_FILE_NODE, true, message, nullptr, false, true);
}

} // namespace

// What a poll reads of the application, all at once under its lock, since
// the application thread writes these fields while it runs commands.
struct ControlsView::ServerState {
    // The plain fields have no start values, so they may be used only after Read has returned
    // true.
    bool serverMode;
    uint32 purgeAge;
    uint32 purgePopularity;
    bool ignorePreviousClassification;
    uint32 totalGenuineMessages;
    uint32 totalSpamMessages;
    uint32 wordCount;
    int32 tokenizeMode;
    int32 scoringMode;
    int32 classifierProfile;
    BString databaseFileName;

    // False when the application is no CWKApp or keeps its lock longer than
    // the time-out.
    bool Read() {
        auto* app = dynamic_cast<CWKApp*>(be_app);
        // The wait is short because polling runs in the window's thread, and a busy application
        // would otherwise freeze the window. A poll given up here is made good by a later one.
        if (app == nullptr || app->LockWithTimeout(kAppLockTimeout) != B_OK)
            return false;
        serverMode = g_ServerMode;
        purgeAge = app->m_PurgeAge;
        purgePopularity = app->m_PurgePopularity;
        ignorePreviousClassification = app->m_IgnorePreviousClassification;
        totalGenuineMessages = app->m_TotalGenuineMessages;
        totalSpamMessages = app->m_TotalSpamMessages;
        wordCount = app->m_WordCount;
        tokenizeMode = app->m_TokenizeMode;
        scoringMode = app->m_ScoringMode;
        classifierProfile = app->m_ClassifierProfile;
        databaseFileName = app->m_DatabaseFileName;
        // Every path that got the lock must come through here; a return added between the lock and
        // this line would leave the application locked.
        app->Unlock();
        return true;
    }
};

ControlsView::ControlsView(BRect frame) : BView(frame, "ControlsView", kResizing, kFlags) {}

// File panels are no child views, so the view has to delete them itself. Deleting a null pointer
// does nothing, which covers a panel that could not be made.
ControlsView::~ControlsView() {
    delete m_BrowseFilePanelPntr;
    delete m_EstimateSpamFilePanelPntr;
}

void ControlsView::AttachedToWindow() {
    BView::AttachedToWindow();
    SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    m_ClassifierProfileCachedValue = kNoClassifierProfile;
    m_DatabaseFileNameCachedValue = kUnknownName;
    m_GenuineCountCachedValue = kStartCount;
    // False agrees with a new check box, which starts unmarked, so the first poll needs to act
    // only if the setting is on. The same holds for the server mode below, where a difference
    // would also change the window's minimized state.
    m_IgnorePreviousClassCachedValue = false;
    m_PurgeAgeCachedValue = kStartPurgeAge;
    m_PurgePopularityCachedValue = kStartCount;
    m_ScoringModeCachedValue = kNoScoringMode;
    m_ServerModeCachedValue = false;
    m_SpamCountCachedValue = kStartCount;
    m_TokenizeModeCachedValue = kNoTokenizeMode;
    m_WordCountCachedValue = kStartCount;
    // Controls made before a failure stay in the view. The polling and submitting code tests each
    // control pointer before using it, and new code there must do the same.
    if (!LayOutControls())
        ReportControlFailure();
}

bool ControlsView::LayOutControls() {
    ControlRows rows(Bounds(), g_MarginBetweenControls);
    // The order of the calls is the order on the screen, from top to bottom, because each row
    // starts where the one before ended. The first failure stops the rest.
    if (!AddFileNameRow(rows) || !AddPurgeRows(rows) || !AddCheckBoxRows(rows) ||
        !AddModeRows(rows) || !AddCommandRows(rows) || !AddTotalsRow(rows))
        return false;
    // The row top has by now moved past the last row, so its distance from the top of the bounds
    // is the height of all rows. Eleven rows of 22 from a top of 0 make the view 243 high.
    ResizeTo(Bounds().Width(), (rows.RowTop() - Bounds().top) + 1);
    return true;
}

bool ControlsView::AddFileNameRow(ControlRows& rows) {
    // Buttons and text box share this row, so the taller kind sets its height and both are centred
    // in it.
    rows.StartRow(std::max(g_ButtonHeight, g_TextBoxHeight));
    m_CreateDatabaseButtonPntr =
        new (std::nothrow) BButton(rows.FullWidth(g_ButtonHeight), "Create Button", "Create",
                                   PropertyCommand(B_CREATE_PROPERTY, PN_DATABASE_FILE),
                                   B_FOLLOW_RIGHT | B_FOLLOW_TOP, kControlFlags);
    if (!AddTargetedChild(this, m_CreateDatabaseButtonPntr, be_app))
        return false;
    // The full-width frame was provisional; this gives the button its final width and place. The
    // calls run from right to left: with the right side at 500, a margin of 10 and buttons 60 and
    // 70 wide, the edge goes to 430 and then to 350. The text box must come last, as it fills what
    // remains up to that edge.
    rows.AlignRight(m_CreateDatabaseButtonPntr);

    m_BrowseButtonPntr = new (std::nothrow)
        BButton(rows.FullWidth(g_ButtonHeight), "Browse Button", "Browse",
                new (std::nothrow) BMessage(kBrowse), B_FOLLOW_RIGHT | B_FOLLOW_TOP, kControlFlags);
    if (!AddTargetedChild(this, m_BrowseButtonPntr, this))
        return false;
    rows.AlignRight(m_BrowseButtonPntr);

    const char* label = "Database File Name:";
    m_DatabaseFileNameTextboxPntr = new (std::nothrow)
        BTextControl(rows.ToEdge(g_TextBoxHeight), "File Name", label, kUnknownName,
                     new (std::nothrow) BMessage(kDatabaseName), B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
                     B_WILL_DRAW | B_NAVIGABLE_JUMP | B_NAVIGABLE);
    if (!AddTargetedChild(this, m_DatabaseFileNameTextboxPntr, this))
        return false;
    // The divider is where the label ends and the text field begins; without it the field would
    // not start right after this label.
    m_DatabaseFileNameTextboxPntr->SetDivider(StringWidth(label) + g_MarginBetweenControls);
    rows.EndRow();
    return true;
}

BTextControl* ControlsView::AddNumberControl(BRect frame, const char* name, const char* label,
                                             const char* text, const char* sample, uint32 command,
                                             uint32 resizingMode, uint32 flags) {
    const float margin = g_MarginBetweenControls;
    // Of the three margins one separates label and field and two are room within the field. For a
    // label of 100, a sample of 60 and a margin of 10 the control is 190 wide with its divider at
    // 110, which leaves 80 for the number.
    frame.right = frame.left + StringWidth(label) + StringWidth(sample) + 3 * margin;
    // Command 0 stands for a control that sends nothing, as the totals do.
    BMessage* message = command != 0 ? new (std::nothrow) BMessage(command) : nullptr;
    auto* control =
        new (std::nothrow) BTextControl(frame, name, label, text, message, resizingMode, flags);
    if (!AddTargetedChild(this, control, this))
        return nullptr;
    control->SetDivider(StringWidth(label) + margin);
    return control;
}

bool ControlsView::AddPurgeRows(ControlRows& rows) {
    // Kept now because EndRow moves the top on, while the Purge button placed at the end is
    // centred on both rows from here.
    const float purgeTop = rows.RowTop();
    rows.StartRow(g_TextBoxHeight);
    const float twoRows = 2 * ControlRows::RowHeight(g_TextBoxHeight);
    m_PurgeAgeTextboxPntr = AddNumberControl(
        rows.FullWidth(g_TextBoxHeight), "Purge Age",
        "Purge Age (words added this many or more messages ago may get deleted):", "12345678",
        kPurgeSample, kPurgeAge, B_FOLLOW_LEFT | B_FOLLOW_TOP, kControlFlags);
    if (m_PurgeAgeTextboxPntr == nullptr)
        return false;
    rows.EndRow();

    rows.StartRow(g_TextBoxHeight);
    m_PurgePopularityTextboxPntr = AddNumberControl(
        rows.FullWidth(g_TextBoxHeight), "Purge Popularity",
        "Purge Popularity (words that occur in this many or fewer e-mail messages may get "
        "deleted):",
        "87654321", kPurgeSample, kPurgePopularity, B_FOLLOW_LEFT | B_FOLLOW_TOP, kControlFlags);
    if (m_PurgePopularityTextboxPntr == nullptr)
        return false;

    // The button stands beside both purge fields, centred on the two rows.
    const float left = m_PurgePopularityTextboxPntr->Frame().right + g_MarginBetweenControls;
    const float height = 2 * g_TextBoxHeight;
    // With a text box height of 20 each row is 22 high, so the two rows take 44, the button 40,
    // and it starts 2 below the first row's top.
    const float top = purgeTop + std::ceil((twoRows - height) * 0.5f);
    const BRect frame(left, top, left + std::ceil(2 * StringWidth("Purge!")), top + height);
    m_PurgeButtonPntr = new (std::nothrow)
        BButton(frame, "Purge Button", "Purge!", PropertyCommand(B_EXECUTE_PROPERTY, PN_PURGE),
                B_FOLLOW_LEFT | B_FOLLOW_TOP, kControlFlags);
    if (!AddTargetedChild(this, m_PurgeButtonPntr, be_app))
        return false;
    rows.EndRow();
    return true;
}

bool ControlsView::AddCheckBoxRows(ControlRows& rows) {
    struct Row {
        // A reference to the member pointer itself, so that the assignment in the loop sets the
        // member although the table is const.
        BCheckBox*& control;
        const char* name;
        const char* label;
        uint32 command;
    };
    const Row checkBoxes[] = {
        {m_IgnorePreviousClassCheckboxPntr, "Ignore Check",
         "Ignore Previous Classification (so that previously classified messages can be added "
         "again, otherwise only a change in classification is recognized)",
         kIgnorePreviousClassification},
        {m_ServerModeCheckboxPntr, "ServerMode Check",
         "Server Mode (errors printed on the standard error stream rather than in alert boxes, "
         "window minimized)",
         kServerMode},
    };
    for (const Row& row : checkBoxes) {
        rows.StartRow(g_CheckBoxHeight);
        row.control = new (std::nothrow) BCheckBox(
            rows.FullWidth(g_CheckBoxHeight), row.name, row.label,
            new (std::nothrow) BMessage(row.command), B_FOLLOW_LEFT | B_FOLLOW_TOP, kControlFlags);
        if (!AddTargetedChild(this, row.control, this))
            return false;
        row.control->ResizeToPreferred();
        rows.EndRow();
    }
    return true;
}

bool ControlsView::AddModeRows(ControlRows& rows) {
    struct Row {
        BMenuBar*& bar;
        BPopUpMenu*& menu;
        const char* barName;
        const char* menuName;
        PropertyNumbersEnum property;
        const char* const* names;
        const char* const* descriptions;
        int32 count;
    };
    const Row modeRows[] = {
        {m_TokenizeModeMenuBarPntr, m_TokenizeModePopUpMenuPntr, "TokenizeModeMenuBar",
         "TokenizeModePopUpMenu", PN_TOKENIZE_MODE, g_TokenizeModeNames, g_TokenizeModeDescriptions,
         g_TokenizeModeCount},
        {m_ScoringModeMenuBarPntr, m_ScoringModePopUpMenuPntr, "ScoringModeMenuBar",
         "ScoringModePopUpMenu", PN_SCORING_MODE, g_ScoringModeNames, g_ScoringModeDescriptions,
         g_ScoringModeCount},
        {m_ClassifierProfileMenuBarPntr, m_ClassifierProfilePopUpMenuPntr,
         "ClassifierProfileMenuBar", "ClassifierProfilePopUpMenu", PN_CLASSIFIER_PROFILE,
         g_ClassifierProfileNames, g_ClassifierProfileDescriptions, g_ClassifierProfileCount},
    };
    for (const Row& row : modeRows) {
        rows.StartRow(g_PopUpMenuHeight);
        row.bar = new (std::nothrow) BMenuBar(rows.FullWidth(g_PopUpMenuHeight), row.barName,
                                              kResizing, B_ITEMS_IN_COLUMN, false);
        if (row.bar == nullptr)
            return false;
        AddChild(row.bar);
        // The two true values are radio mode and label from the marked item. MarkMode relies on
        // both: marking one item unmarks the others and shows its label in the bar.
        row.menu = new (std::nothrow) BPopUpMenu(row.menuName, true, true, B_ITEMS_IN_COLUMN);
        if (row.menu == nullptr)
            return false;
        row.bar->AddItem(row.menu);
        // Items are added in the order of the name table, so an item's index is the mode's number,
        // which is how MarkMode finds it.
        for (int32 mode = 0; mode < row.count; mode++) {
            BString label(row.names[mode]);
            label += row.descriptions[mode];
            BMessage* message = PropertyCommand(B_SET_PROPERTY, row.property);
            auto* item = message != nullptr ? new (std::nothrow) BMenuItem(label.String(), message)
                                            : nullptr;
            // A menu item owns its message once it is made. If making it failed, the message still
            // belongs to this function and has to be deleted; if the message itself is null, the
            // delete does nothing.
            if (item == nullptr) {
                delete message;
                return false;
            }
            // The value sent is the bare name, without the description that the label shows. The
            // item took the pointer and not a copy, so adding to the message at this point still
            // reaches it.
            message->AddString(g_DataName, row.names[mode]);
            item->SetTarget(be_app);
            row.menu->AddItem(item);
        }
        rows.EndRow();
    }
    return true;
}

bool ControlsView::AddCommandRows(ControlRows& rows) {
    rows.StartRow(g_ButtonHeight);
    m_InstallThingsButtonPntr =
        new (std::nothrow) BButton(rows.FullWidth(g_ButtonHeight), "Install Button",
                                   "Install MIME Types & Make Indices on All Drives",
                                   PropertyCommand(B_EXECUTE_PROPERTY, PN_INSTALL_THINGS),
                                   B_FOLLOW_LEFT | B_FOLLOW_TOP, kControlFlags);
    if (!AddTargetedChild(this, m_InstallThingsButtonPntr, be_app))
        return false;
    // Shrinks from the full width while the left side stays put, which makes room for the Reset
    // button set from the right in the same row.
    m_InstallThingsButtonPntr->ResizeToPreferred();

    m_ResetToDefaultsButtonPntr = new (std::nothrow)
        BButton(rows.FullWidth(g_ButtonHeight), "Reset Button", "Reset Settings to Defaults",
                PropertyCommand(B_EXECUTE_PROPERTY, PN_RESET_TO_DEFAULTS),
                B_FOLLOW_RIGHT | B_FOLLOW_TOP, kControlFlags);
    if (!AddTargetedChild(this, m_ResetToDefaultsButtonPntr, be_app))
        return false;
    rows.AlignRight(m_ResetToDefaultsButtonPntr);
    rows.EndRow();

    rows.StartRow(g_ButtonHeight);
    m_EstimateSpamButtonPntr = new (std::nothrow) BButton(
        rows.FullWidth(g_ButtonHeight), "Estimate Button", "Estimate Spam Ratio of a New Message",
        new (std::nothrow) BMessage(kEstimate), B_FOLLOW_LEFT | B_FOLLOW_TOP, kControlFlags);
    if (!AddTargetedChild(this, m_EstimateSpamButtonPntr, this))
        return false;
    m_EstimateSpamButtonPntr->ResizeToPreferred();

    BRect frame = rows.FullWidth(g_ButtonHeight);
    // The three buttons of this row form a chain: each later one starts a margin after the right
    // side of the one before. A button must therefore have its final size before the next frame is
    // worked out.
    frame.left = m_EstimateSpamButtonPntr->Frame().right + g_MarginBetweenControls;
    // Sends the same message as the Browse button, so both open the same panel. When the window is
    // widened this button grows, while its left neighbour stays in place and the About button
    // moves with the right side.
    m_AddExampleButtonPntr = new (std::nothrow)
        BButton(frame, "Example Button", "Add Example of Spam/Genuine",
                new (std::nothrow) BMessage(kBrowse), B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
                B_FULL_UPDATE_ON_RESIZE | kControlFlags);
    if (!AddTargetedChild(this, m_AddExampleButtonPntr, this))
        return false;
    m_AddExampleButtonPntr->ResizeToPreferred();

    frame.left = m_AddExampleButtonPntr->Frame().right + g_MarginBetweenControls;
    // Not resized to its preferred width, since its frame already fills the space up to the right
    // side of the view.
    m_AboutButtonPntr =
        new (std::nothrow) BButton(frame, "About Button", "About this fine program...",
                                   new (std::nothrow) BMessage(B_ABOUT_REQUESTED),
                                   B_FOLLOW_RIGHT | B_FOLLOW_TOP, kControlFlags);
    if (!AddTargetedChild(this, m_AboutButtonPntr, be_app))
        return false;
    rows.EndRow();
    return true;
}

bool ControlsView::AddTotalsRow(ControlRows& rows) {
    rows.StartRow(g_TextBoxHeight);
    // All three totals are made from this one frame. The first stays at the left; the other two
    // are moved once their widths are known.
    const BRect frame = rows.FullWidth(g_TextBoxHeight);
    m_GenuineCountTextboxPntr =
        AddNumberControl(frame, "Genuine Count", "Genuine Messages:", kCountSample, kCountSample, 0,
                         B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
    if (m_GenuineCountTextboxPntr == nullptr)
        return false;
    m_WordCountTextboxPntr =
        AddNumberControl(frame, "Word Count", "Word Count:", kCountSample, kCountSample, 0,
                         B_FOLLOW_H_CENTER | B_FOLLOW_TOP, B_WILL_DRAW);
    if (m_WordCountTextboxPntr == nullptr)
        return false;
    const float wordWidth = m_WordCountTextboxPntr->Frame().Width();
    // In a frame from 0 to 500 a field 141 wide starts at ceil(250 - 70.5) = 180.
    m_WordCountTextboxPntr->MoveTo(std::ceil((frame.right - frame.left) * 0.5f - wordWidth * 0.5f),
                                   frame.top);
    m_SpamCountTextboxPntr =
        AddNumberControl(frame, "Spam Count", "Spam Messages:", kCountSample, kCountSample, 0,
                         B_FOLLOW_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW);
    if (m_SpamCountTextboxPntr == nullptr)
        return false;
    m_SpamCountTextboxPntr->MoveTo(frame.right - m_SpamCountTextboxPntr->Frame().Width(),
                                   frame.top);
    // The totals are for display, so the user cannot edit them; the poll can still set their text.
    for (BTextControl* total :
         {m_GenuineCountTextboxPntr, m_WordCountTextboxPntr, m_SpamCountTextboxPntr})
        total->SetEnabled(false);
    rows.EndRow();
    return true;
}

void ControlsView::Pulse() {
    // Limits the polling whatever the window's pulse rate is. A pulse that comes exactly 200000
    // microseconds after the last poll is still skipped.
    if (system_time() - m_TimeOfLastPoll <= kPollInterval)
        return;
    PollServerForChanges();
    // Taken after the poll, so the pause counts from its end and a poll that had to wait for the
    // lock is still followed by a full interval.
    m_TimeOfLastPoll = system_time();
}

void ControlsView::FrameResized(float newWidth, float newHeight) {
    BView::FrameResized(newWidth, newHeight);
    // Forgetting the modes makes the next poll mark the current items again, and with them the
    // labels that the menu bars show. The numbers and the file name keep their caches.
    m_ClassifierProfileCachedValue = kNoClassifierProfile;
    m_ScoringModeCachedValue = kNoScoringMode;
    m_TokenizeModeCachedValue = kNoTokenizeMode;
}

void ControlsView::PollServerForChanges() {
    BWindow* window = Window();
    if (window == nullptr)
        return;
    // The lock is held only while the snapshot is taken, so the application can go on while the
    // controls are updated from the copy.
    ServerState state;
    if (!state.Read())
        return;
    // Must come before the test for a minimized window. A window minimized by server mode would
    // otherwise return early at every poll and not notice when the mode is switched off, which is
    // what brings it back.
    if (state.serverMode != m_ServerModeCachedValue && m_ServerModeCheckboxPntr != nullptr) {
        m_ServerModeCachedValue = state.serverMode;
        // Setting a value from code does not invoke the control, so no command goes back to the
        // application.
        m_ServerModeCheckboxPntr->SetValue(state.serverMode ? B_CONTROL_ON : B_CONTROL_OFF);
        window->Minimize(state.serverMode);
    }
    // The remaining caches stand still while the window is minimized; the first poll after it is
    // opened finds the differences and catches up. This also puts off the request below until the
    // window is open.
    if (window->IsMinimized())
        return;
    if (!m_DatabaseLoadDone) {
        // Counting makes the application load its database first, so the
        // totals and the words fill in; the reply is not needed.
        m_DatabaseLoadDone = true;
        SubmitCommandString(PN_DATABASE_FILE, B_COUNT_PROPERTIES, "");
    }
    // Still uses the snapshot taken before the request above, so totals that change through the
    // load show up at a later poll.
    PollSettingsAndTotals(state);
    PollDatabaseName(state);
}

void ControlsView::PollSettingsAndTotals(const ServerState& state) {
    struct Number {
        uint32 value;
        // A reference to the member, so that update can store the new value through a const table
        // entry.
        uint32& cachedValue;
        BTextControl* control;
    };
    const Number settings[] = {
        {state.purgeAge, m_PurgeAgeCachedValue, m_PurgeAgeTextboxPntr},
        {state.purgePopularity, m_PurgePopularityCachedValue, m_PurgePopularityTextboxPntr},
    };
    const Number totals[] = {
        {state.totalGenuineMessages, m_GenuineCountCachedValue, m_GenuineCountTextboxPntr},
        {state.totalSpamMessages, m_SpamCountCachedValue, m_SpamCountTextboxPntr},
        {state.wordCount, m_WordCountCachedValue, m_WordCountTextboxPntr},
    };
    auto update = [](const Number& number) {
        // The comparison is with the last value shown and not with the text in the control, so a
        // number the user is typing is left alone as long as the application's value stays the
        // same. The cache changes only together with the control.
        if (number.value != number.cachedValue && number.control != nullptr) {
            number.cachedValue = number.value;
            ShowNumber(number.control, number.value);
        }
    };
    for (const Number& number : settings)
        update(number);
    if (state.ignorePreviousClassification != m_IgnorePreviousClassCachedValue &&
        m_IgnorePreviousClassCheckboxPntr != nullptr) {
        m_IgnorePreviousClassCachedValue = state.ignorePreviousClassification;
        m_IgnorePreviousClassCheckboxPntr->SetValue(
            state.ignorePreviousClassification ? B_CONTROL_ON : B_CONTROL_OFF);
    }
    for (const Number& number : totals)
        update(number);

    const struct {
        int32 value;
        int32& cachedValue;
        BPopUpMenu* menu;
    } modes[] = {
        {state.tokenizeMode, m_TokenizeModeCachedValue, m_TokenizeModePopUpMenuPntr},
        {state.scoringMode, m_ScoringModeCachedValue, m_ScoringModePopUpMenuPntr},
        {state.classifierProfile, m_ClassifierProfileCachedValue, m_ClassifierProfilePopUpMenuPntr},
    };
    for (const auto& mode : modes) {
        if (mode.value != mode.cachedValue && mode.menu != nullptr) {
            // Stored even if the menu has no item for the mode, so such a mode is not tried again
            // at each poll.
            mode.cachedValue = mode.value;
            MarkMode(mode.menu, mode.value);
        }
    }
}

void ControlsView::PollDatabaseName(const ServerState& state) {
    // As the cache starts with a placeholder name, the first poll that gets here normally fills in
    // both the text box and the window title.
    if (state.databaseFileName == m_DatabaseFileNameCachedValue ||
        m_DatabaseFileNameTextboxPntr == nullptr)
        return;
    m_DatabaseFileNameCachedValue = state.databaseFileName;
    m_DatabaseFileNameTextboxPntr->SetText(state.databaseFileName.String());
    // The caller has already returned if the view has no window, so Window() needs no test here.
    Window()->SetTitle(state.databaseFileName.String());
}

void ControlsView::MessageReceived(BMessage* message) {
    switch (message->what) {
    case kBrowse:
        BrowseForDatabaseFile();
        break;
    case kDatabaseName:
        SubmitDatabaseName();
        break;
    case kEstimateRefs:
        // Sent by the panel that BrowseForFileToEstimate opens, with the chosen files in the
        // message.
        EstimateRefFilesAndDisplay(message);
        break;
    case kEstimate:
        BrowseForFileToEstimate();
        break;
    case kIgnorePreviousClassification:
        SubmitFlag(m_IgnorePreviousClassCheckboxPntr, m_IgnorePreviousClassCachedValue,
                   PN_IGNORE_PREVIOUS_CLASSIFICATION);
        break;
    case kPurgeAge:
        SubmitNumber(m_PurgeAgeTextboxPntr, m_PurgeAgeCachedValue, PN_PURGE_AGE);
        break;
    case kPurgePopularity:
        SubmitNumber(m_PurgePopularityTextboxPntr, m_PurgePopularityCachedValue,
                     PN_PURGE_POPULARITY);
        break;
    case kServerMode:
        SubmitFlag(m_ServerModeCheckboxPntr, m_ServerModeCachedValue, PN_SERVER_MODE);
        break;
    default:
        // Whatever is not handled above must be passed on, since the base class answers the
        // system's own messages to a view.
        BView::MessageReceived(message);
        break;
    }
}

void ControlsView::SubmitDatabaseName() {
    if (m_DatabaseFileNameTextboxPntr == nullptr)
        return;
    const char* text = m_DatabaseFileNameTextboxPntr->Text();
    // Compares the characters, not the pointers. Without the test, confirming an unchanged name
    // would send the application a command to set the file it already has.
    if (m_DatabaseFileNameCachedValue != text)
        SubmitCommandString(PN_DATABASE_FILE, B_SET_PROPERTY, text);
}

void ControlsView::SubmitNumber(const BTextControl* control, uint32 cachedValue,
                                PropertyNumbersEnum property) {
    if (control == nullptr)
        return;
    const uint32 value = UnsignedNumber(control->Text());
    // The numbers are compared, not the texts, so "0100" sends nothing when the cached value is
    // 100. The command carries a signed number with the same 32 bits: 4294967295 travels as -1.
    if (value != cachedValue)
        SubmitCommandInt32(property, B_SET_PROPERTY, int32(value));
}

void ControlsView::SubmitFlag(const BCheckBox* control, bool cachedValue,
                              PropertyNumbersEnum property) {
    if (control == nullptr)
        return;
    // The click has already switched the box when its message arrives, so this is the new state,
    // while the cache still holds the one last polled.
    const bool value = control->Value() == B_CONTROL_ON;
    if (value != cachedValue)
        SubmitCommandBool(property, B_SET_PROPERTY, value);
}

void ControlsView::BrowseForDatabaseFile() {
    // The panel is made at the first use and kept, so the database folder is asked for only until
    // a panel exists; if making it fails, the next click tries again. The chosen files go to the
    // application and not to this view.
    if (m_BrowseFilePanelPntr == nullptr)
        m_BrowseFilePanelPntr = MakeFilePanel(DatabaseDirectory(), be_app_messenger, nullptr);
    if (m_BrowseFilePanelPntr != nullptr)
        m_BrowseFilePanelPntr->Show();
}

void ControlsView::BrowseForFileToEstimate() {
    if (m_EstimateSpamFilePanelPntr == nullptr) {
        // The panel works with its own copy of this message and adds the chosen files when it
        // sends it, so a local message is enough. Its target is this view, where MessageReceived
        // passes the files on for estimating.
        BMessage message(kEstimateRefs);
        m_EstimateSpamFilePanelPntr =
            MakeFilePanel(EstimateDirectory(), BMessenger(this), &message);
    }
    if (m_EstimateSpamFilePanelPntr != nullptr)
        m_EstimateSpamFilePanelPntr->Show();
}
