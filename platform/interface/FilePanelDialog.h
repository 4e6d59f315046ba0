// The dialog of a BFilePanel: Qt's own (not the desktop's) file dialog, so
// that it behaves the same everywhere and can be driven by tests. It is
// named "BFilePanel". When the user accepts, it sends the panel's message
// with the choice to the panel's target, and hides unless told not to.
#pragma once

#include <Message.h>
#include <Messenger.h>

#include <QFileDialog>

namespace BPrivate {

// What a panel was told; lives on the interface thread.
struct FilePanelSettings {
    bool save = false;
    bool directories = false;
    bool multiple = true;
    bool modal = false;
    bool hideWhenDone = true;
    BMessenger target;
    BMessage message;
    QString directory;
};

class FilePanelDialog : public QFileDialog {
public:
    explicit FilePanelDialog(const FilePanelSettings& settings);

    // Takes the settings' directory.
    void ShowDirectory();
    void done(int result) override;

private:
    void Answer() const;

    const FilePanelSettings& m_Settings;
};

} // namespace BPrivate
