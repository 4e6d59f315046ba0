// BFilePanel: a window for choosing files (a QFileDialog on the interface
// thread). It answers with a message to its target: an open panel sends its
// message with the chosen files as "refs" (entry_refs, in the order chosen);
// a save panel sends its message (B_SAVE_REQUESTED by default) with the folder
// as the "directory" ref and the typed "name". Show never waits for the user.
#pragma once

#include <Entry.h>
#include <Messenger.h>

#include <functional>
#include <memory>

class BMessage;
class QString;

enum file_panel_mode { B_OPEN_PANEL, B_SAVE_PANEL };
// The node flavours B_FILE_NODE, B_SYMLINK_NODE, B_DIRECTORY_NODE: StorageDefs.h.
enum : uint32 { B_SAVE_REQUESTED = 0x5f534156 }; // '_SAV'

class BRefFilter; // declared only; no filter is used

namespace BPrivate {
class FilePanelDialog;
struct FilePanelSettings;
} // namespace BPrivate

class BFilePanel {
public:
    // target null: be_app_messenger. directory null: the current directory.
    // nodeFlavors 0 means files; B_DIRECTORY_NODE alone chooses folders.
    // message null: B_REFS_RECEIVED for an open panel, B_SAVE_REQUESTED for
    // a save panel; it is copied.
    BFilePanel(file_panel_mode mode = B_OPEN_PANEL, BMessenger* target = nullptr,
               const entry_ref* directory = nullptr, uint32 nodeFlavors = 0,
               bool allowMultipleSelection = true, BMessage* message = nullptr,
               BRefFilter* filter = nullptr, bool modal = false, bool hideWhenDone = true);
    virtual ~BFilePanel();
    BFilePanel(const BFilePanel&) = delete;
    BFilePanel& operator=(const BFilePanel&) = delete;

    // From any thread; the dialog is made on first use. Never waits for
    // the user.
    void Show();
    void Hide();
    bool IsShowing() const;
    void SetTarget(BMessenger target);
    void SetMessage(BMessage* message); // copied; null restores the default
    void SetPanelDirectory(const entry_ref* directory);
    void SetPanelDirectory(const char* directory);

private:
    // Runs action with the dialog on the interface thread, if it was made.
    void OnDialog(const std::function<void(BPrivate::FilePanelDialog*)>& action) const;
    void SetDirectory(const QString& path);

    // Both live on the interface thread; every access is a call there.
    std::unique_ptr<BPrivate::FilePanelSettings> m_Settings;
    BPrivate::FilePanelDialog* m_Dialog = nullptr;
};
