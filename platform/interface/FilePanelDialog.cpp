// The file panel's dialog and its answer.
#include "FilePanelDialog.h"

#include <Entry.h>

#include <QFileInfo>

namespace BPrivate {

namespace {

QFileDialog::FileMode ModeOf(const FilePanelSettings& settings) {
    if (settings.save) {
        return QFileDialog::AnyFile;
    }
    if (settings.directories) {
        return QFileDialog::Directory;
    }
    return settings.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile;
}

} // namespace

FilePanelDialog::FilePanelDialog(const FilePanelSettings& settings) : m_Settings(settings) {
    setObjectName("BFilePanel");
    setOption(QFileDialog::DontUseNativeDialog);
    setWindowTitle(settings.save ? "Save" : "Open");
    setAcceptMode(settings.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    setFileMode(ModeOf(settings));
    setOption(QFileDialog::ShowDirsOnly, settings.directories);
    setWindowModality(settings.modal ? Qt::ApplicationModal : Qt::NonModal);
    ShowDirectory();
}

void FilePanelDialog::ShowDirectory() {
    setDirectory(m_Settings.directory);
}

void FilePanelDialog::done(int result) {
    if (result != QDialog::Accepted) {
        QFileDialog::done(result);
        return;
    }
    Answer();
    if (m_Settings.hideWhenDone) {
        QFileDialog::done(result);
    }
}

// An open panel names each chosen entry in "refs"; a save panel names the
// folder in "directory" and the typed name in "name".
void FilePanelDialog::Answer() const {
    const QStringList chosen = selectedFiles();
    if (chosen.isEmpty()) {
        return;
    }
    BMessage answer(m_Settings.message);
    if (m_Settings.save) {
        const QFileInfo file(chosen.first());
        const entry_ref folder(file.absolutePath().toUtf8().constData());
        answer.AddRef("directory", &folder);
        answer.AddString("name", file.fileName().toUtf8().constData());
    } else {
        for (const QString& path : chosen) {
            const entry_ref file(QFileInfo(path).absoluteFilePath().toUtf8().constData());
            answer.AddRef("refs", &file);
        }
    }
    // The interface thread does not wait for a full queue.
    m_Settings.target.SendMessage(&answer, static_cast<BHandler*>(nullptr), 0);
}

} // namespace BPrivate
