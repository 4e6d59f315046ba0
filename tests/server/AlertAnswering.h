// How the server tests answer the program's alerts as a person would: wait
// for the alert with a title, look at what it shows, click a button or type
// a key, all on the interface thread.
#pragma once

#include <InterfaceThread.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace alert_answering {

// What an alert shows.
struct Shown {
    std::string text;
    std::vector<std::string> buttons;
    std::vector<int> buttonWidths;
    int firstButtonX = 0;
    QImage icon;
};

inline QDialog* FindAlert(const std::string& title) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog != nullptr && dialog->objectName() == "BAlert" && dialog->isVisible() &&
            dialog->windowTitle().toStdString() == title)
            return dialog;
    }
    return nullptr;
}

// Waits until an alert with the title is shown, at most ten seconds, and
// runs action with it on the interface thread; false when none came.
inline bool WithAlert(const std::string& title, const std::function<void(QDialog*)>& action) {
    for (int attempt = 0; attempt < 1000; attempt++) {
        bool found = false;
        BPrivate::InterfaceThread::Call([&] {
            if (QDialog* dialog = FindAlert(title)) {
                dialog->layout()->activate();
                action(dialog);
                found = true;
            }
        });
        if (found)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "no alert titled " << title;
    return false;
}

inline bool IsShown(const std::string& title) {
    bool shown = false;
    BPrivate::InterfaceThread::Call([&] { shown = FindAlert(title) != nullptr; });
    return shown;
}

inline QPushButton* Button(QDialog* dialog, int index) {
    return dialog->findChild<QPushButton*>(QString("button%1").arg(index));
}

inline Shown Look(QDialog* dialog) {
    Shown shown;
    shown.text = dialog->findChild<QLabel*>("text")->text().toStdString();
    for (int index = 0; QPushButton* button = Button(dialog, index); index++) {
        shown.buttons.push_back(button->text().toStdString());
        shown.buttonWidths.push_back(button->width());
    }
    if (QPushButton* first = Button(dialog, 0))
        shown.firstButtonX = first->x();
    if (auto* icon = dialog->findChild<QLabel*>("icon"))
        shown.icon = icon->pixmap().toImage();
    return shown;
}

// Looks at the alert with the title and then clicks its button index, or,
// for a negative index, types Escape into it.
inline Shown Answer(const std::string& title, int index) {
    Shown shown;
    WithAlert(title, [&](QDialog* dialog) {
        shown = Look(dialog);
        if (index >= 0)
            QTest::mouseClick(Button(dialog, index), Qt::LeftButton);
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    return shown;
}

inline constexpr int kEscape = -1;

// The style's icon that an alert of the kind shows, as the alert sizes it.
inline QImage StandardIcon(QStyle::StandardPixmap kind) {
    QImage image;
    BPrivate::InterfaceThread::Call(
        [&] { image = QApplication::style()->standardIcon(kind).pixmap(32, 32).toImage(); });
    return image;
}

} // namespace alert_answering
