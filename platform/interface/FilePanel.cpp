// BFilePanel: settings kept and a FilePanelDialog made on the interface
// thread; every member is touched there only, through calls.
#include "FilePanel.h"

#include "FilePanelDialog.h"
#include "InterfaceThread.h"

#include <AppDefs.h>
#include <Application.h>
#include <Message.h>

#include <QDir>
#include <QFileInfo>

namespace {

// Keeps the panel's settings from the start but makes the dialog only at the first Show, and
// reuses it after that. The dialog holds a reference to the settings, not a copy, so its next
// answer uses a new target or message without being told; a new directory must also be shown
// through ShowDirectory.
BMessage DefaultMessage(bool save) {
    return BMessage(save ? uint32(B_SAVE_REQUESTED) : uint32(B_REFS_RECEIVED));
}

// The current directory for none.
QString AbsolutePath(const char* path) {
    // A relative path is resolved now, so a later change of the current directory does not move
    // the panel: "docs" set while in /home becomes /home/docs.
    return path != nullptr && path[0] != '\0'
               ? QFileInfo(QString::fromUtf8(path)).absoluteFilePath()
               : QDir::currentPath();
}

QString PathOf(const entry_ref* directory) {
    return AbsolutePath(directory != nullptr ? directory->Path() : nullptr);
}

} // namespace

BFilePanel::BFilePanel(file_panel_mode mode, BMessenger* target, const entry_ref* directory,
                       uint32 nodeFlavors, bool allowMultipleSelection, BMessage* message,
                       BRefFilter*, bool modal, bool hideWhenDone)
    : m_Settings(std::make_unique<BPrivate::FilePanelSettings>()) {
    BPrivate::FilePanelSettings& settings = *m_Settings;
    settings.save = mode == B_SAVE_PANEL;
    // An equality, not a bit test: B_DIRECTORY_NODE combined with another flavour chooses files.
    settings.directories = nodeFlavors == B_DIRECTORY_NODE;
    settings.multiple = allowMultipleSelection;
    settings.modal = modal;
    settings.hideWhenDone = hideWhenDone;
    settings.target = target != nullptr ? *target : be_app_messenger;
    // Needs settings.save, set above, to pick the right default.
    settings.message = message != nullptr ? *message : DefaultMessage(settings.save);
    settings.directory = PathOf(directory);
}

BFilePanel::~BFilePanel() {
    if (m_Dialog != nullptr) {
        // The dialog must go before m_Settings, which it refers to; members are destroyed only
        // after this body.
        BPrivate::InterfaceThread::Call([this] { delete m_Dialog; });
    }
}

void BFilePanel::Show() {
    BPrivate::InterfaceThread::Call([this] {
        if (m_Dialog == nullptr) {
            m_Dialog = new BPrivate::FilePanelDialog(*m_Settings);
        }
        m_Dialog->show();
        // show does nothing for a dialog already visible, so these two calls bring it to the
        // front.
        m_Dialog->raise();
        m_Dialog->activateWindow();
    });
}

void BFilePanel::Hide() {
    OnDialog([](BPrivate::FilePanelDialog* dialog) { dialog->hide(); });
}

bool BFilePanel::IsShowing() const {
    // Stays false when no dialog was made, as OnDialog then skips the action.
    bool showing = false;
    OnDialog([&showing](BPrivate::FilePanelDialog* dialog) { showing = dialog->isVisible(); });
    return showing;
}

void BFilePanel::SetTarget(BMessenger target) {
    BPrivate::InterfaceThread::Call([this, &target] { m_Settings->target = target; });
}

void BFilePanel::SetMessage(BMessage* message) {
    BMessage copy = message != nullptr ? *message : DefaultMessage(m_Settings->save);
    BPrivate::InterfaceThread::Call([this, &copy] { m_Settings->message = copy; });
}

void BFilePanel::SetPanelDirectory(const entry_ref* directory) {
    SetDirectory(PathOf(directory));
}

void BFilePanel::SetPanelDirectory(const char* directory) {
    SetDirectory(AbsolutePath(directory));
}

void BFilePanel::SetDirectory(const QString& path) {
    BPrivate::InterfaceThread::Call([this, &path] {
        m_Settings->directory = path;
        // Without a dialog, storing the path is enough: the dialog's constructor calls
        // ShowDirectory itself.
        if (m_Dialog != nullptr) {
            m_Dialog->ShowDirectory();
        }
    });
}

void BFilePanel::OnDialog(const std::function<void(BPrivate::FilePanelDialog*)>& action) const {
    if (m_Dialog == nullptr) {
        return;
    }
    BPrivate::InterfaceThread::Call([this, &action] {
        if (m_Dialog != nullptr) {
            action(m_Dialog);
        }
    });
}
