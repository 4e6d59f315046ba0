// ControlsView: the top of the main window, with every setting, the three
// totals and the command buttons. Each change the user makes becomes a
// scripting command for the application; changes made anywhere show up
// because the view polls the application's fields on its pulses (read
// together under the application's lock, taken with a time-out) and rewrites
// each control whose value differs from the one it last showed.
#pragma once

#include "PropertyTable.h"

#include <String.h>
#include <View.h>

class BButton;
class BCheckBox;
class BFilePanel;
class BMenuBar;
class BPopUpMenu;
class BTextControl;
class ControlRows;

class ControlsView : public BView {
public:
    // The view's own messages.
    enum : uint32 {
        kBrowse = FourCC('B', 'r', 'w', 's'),
        kDatabaseName = FourCC('D', 'b', 'N', 'm'),
        kEstimateRefs = FourCC('E', 'R', 'e', 'f'),
        kEstimate = FourCC('E', 's', 't', 'm'),
        kIgnorePreviousClassification = FourCC('I', 'P', 'C', 'l'),
        kPurgeAge = FourCC('P', 'u', 'A', 'g'),
        kPurgePopularity = FourCC('P', 'u', 'P', 'o'),
        kServerMode = FourCC('S', 'r', 'v', 'M'),
    };

    explicit ControlsView(BRect frame);
    ~ControlsView() override; // deletes the file panels

    void MessageReceived(BMessage* message) override;
    // Makes and lays out the controls, then shrinks the view to their rows.
    void AttachedToWindow() override;
    // Polls once more than 200,000 µs have passed since the last poll.
    void Pulse() override;
    // Makes the next poll mark the current mode and profile items again.
    void FrameResized(float newWidth, float newHeight) override;

    void PollServerForChanges();
    void BrowseForDatabaseFile();
    void BrowseForFileToEstimate();

    BButton* m_AboutButtonPntr = nullptr;
    BButton* m_AddExampleButtonPntr = nullptr;
    BButton* m_BrowseButtonPntr = nullptr;
    BFilePanel* m_BrowseFilePanelPntr = nullptr;
    int32 m_ClassifierProfileCachedValue = 0;
    BMenuBar* m_ClassifierProfileMenuBarPntr = nullptr;
    BPopUpMenu* m_ClassifierProfilePopUpMenuPntr = nullptr;
    BButton* m_CreateDatabaseButtonPntr = nullptr;
    // A growable string, so that no path is too long for it.
    BString m_DatabaseFileNameCachedValue;
    BTextControl* m_DatabaseFileNameTextboxPntr = nullptr;
    bool m_DatabaseLoadDone = false;
    BButton* m_EstimateSpamButtonPntr = nullptr;
    BFilePanel* m_EstimateSpamFilePanelPntr = nullptr;
    uint32 m_GenuineCountCachedValue = 0;
    BTextControl* m_GenuineCountTextboxPntr = nullptr;
    bool m_IgnorePreviousClassCachedValue = false;
    BCheckBox* m_IgnorePreviousClassCheckboxPntr = nullptr;
    BButton* m_InstallThingsButtonPntr = nullptr;
    uint32 m_PurgeAgeCachedValue = 0;
    BTextControl* m_PurgeAgeTextboxPntr = nullptr;
    BButton* m_PurgeButtonPntr = nullptr;
    uint32 m_PurgePopularityCachedValue = 0;
    BTextControl* m_PurgePopularityTextboxPntr = nullptr;
    BButton* m_ResetToDefaultsButtonPntr = nullptr;
    int32 m_ScoringModeCachedValue = 0;
    BMenuBar* m_ScoringModeMenuBarPntr = nullptr;
    BPopUpMenu* m_ScoringModePopUpMenuPntr = nullptr;
    bool m_ServerModeCachedValue = false;
    BCheckBox* m_ServerModeCheckboxPntr = nullptr;
    uint32 m_SpamCountCachedValue = 0;
    BTextControl* m_SpamCountTextboxPntr = nullptr;
    bigtime_t m_TimeOfLastPoll = 0;
    int32 m_TokenizeModeCachedValue = 0;
    BMenuBar* m_TokenizeModeMenuBarPntr = nullptr;
    BPopUpMenu* m_TokenizeModePopUpMenuPntr = nullptr;
    uint32 m_WordCountCachedValue = 0;
    BTextControl* m_WordCountTextboxPntr = nullptr;

private:
    struct ServerState;

    // The rows of the layout, top to bottom; each is false when one of its
    // controls could not be made.
    bool LayOutControls();
    bool AddFileNameRow(ControlRows& rows);
    bool AddPurgeRows(ControlRows& rows);
    bool AddCheckBoxRows(ControlRows& rows);
    bool AddModeRows(ControlRows& rows);
    bool AddCommandRows(ControlRows& rows);
    bool AddTotalsRow(ControlRows& rows);
    // The text control for a number, as wide as its label and sample need.
    BTextControl* AddNumberControl(BRect frame, const char* name, const char* label,
                                   const char* text, const char* sample, uint32 command,
                                   uint32 resizingMode, uint32 flags);

    // The steps of a poll after the server mode, from the values read.
    void PollSettingsAndTotals(const ServerState& state);
    void PollDatabaseName(const ServerState& state);
    // A SET command for the value a control holds, unless it is the one the
    // control showed.
    void SubmitNumber(const BTextControl* control, uint32 cachedValue,
                      PropertyNumbersEnum property);
    void SubmitFlag(const BCheckBox* control, bool cachedValue, PropertyNumbersEnum property);
    void SubmitDatabaseName();
};
