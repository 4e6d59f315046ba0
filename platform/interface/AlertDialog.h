// The Qt dialog that shows a BAlert: the type's icon, the text, and exactly
// the alert's buttons along the bottom, the last one the default. Pressing a
// button ends the dialog with its index as the result. Escape (or closing the
// window) presses the button whose shortcut is B_ESCAPE and does nothing when
// there is none; another shortcut key presses its button. Objects are named
// "icon", "text" and "button0".. for whoever drives the dialog.
#pragma once

#include "AlertContent.h"

#include <QDialog>

class QLayout;
class QPushButton;

namespace BPrivate {

class AlertDialog : public QDialog {
public:
    // The content has at least one button.
    explicit AlertDialog(const AlertContent& content);

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLayout* MakeMessageRow();
    QLayout* MakeButtonRow();
    void SizeButtons();
    bool PressShortcut(char key);

    AlertContent m_Content;
    std::vector<QPushButton*> m_Buttons;
};

} // namespace BPrivate
