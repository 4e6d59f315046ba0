// Helpers for the tests that drive a file panel as a person would: the
// panel's dialog while it is shown, a wait for it, and a choice typed into
// it. ShownFilePanel is for the interface thread; the others are called
// from the test's thread.
#pragma once

#include "InterfaceTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace interface_test {

// The dialog of the file panel that is shown; null when none is.
inline QFileDialog* ShownFilePanel() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog != nullptr && dialog->objectName() == "BFilePanel" && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// Waits until a file panel is shown and runs action with it on the interface
// thread; whether one was shown in time.
inline bool WithShownFilePanel(const std::function<void(QFileDialog*)>& action) {
    return WaitOnInterfaceThread([&] {
        QFileDialog* dialog = ShownFilePanel();
        if (dialog == nullptr) {
            return false;
        }
        action(dialog);
        return true;
    });
}

// Waits for the shown panel, types names into its file name field and
// presses Enter; whether a panel was shown in time.
inline bool ChooseInFilePanel(const QString& names) {
    return WithShownFilePanel([&](QFileDialog* dialog) {
        auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
        // Typed over what is there: emptying the field first makes Qt's
        // dialog select its folder as well.
        field->selectAll();
        QTest::keyClicks(field, names);
        // The completion list that typing opens would take the Enter.
        if (QCompleter* completer = field->completer()) {
            completer->popup()->hide();
        }
        QTest::keyClick(field, Qt::Key_Return);
    });
}

} // namespace interface_test
