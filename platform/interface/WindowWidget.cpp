// The Qt window of a BWindow.
#include "WindowWidget.h"

#include "WindowMessages.h"

#include <AppDefs.h>
#include <Message.h>

#include <QApplication>
#include <QCloseEvent>

namespace BPrivate {

// Reports close requests, size changes and focus moves to the window as bare command messages sent
// with no time to wait. The focus signal covers the whole application, so FocusChanged filters it.
WindowWidget::WindowWidget(const BMessenger& window) : m_Window(window) {
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* old, QWidget* now) { FocusChanged(old, now); });
}

// The window stays until QuitRequested in the window's thread agrees.
void WindowWidget::closeEvent(QCloseEvent* event) {
    // An accepted close event would hide the widget at once.
    event->ignore();
    Post(B_QUIT_REQUESTED);
}

void WindowWidget::resizeEvent(QResizeEvent*) {
    Post(kSizeChanged);
}

void WindowWidget::FocusChanged(QWidget* old, QWidget* now) const {
    // Either pointer is null when the focus enters or leaves the application.
    if ((old != nullptr && old->window() == this) || (now != nullptr && now->window() == this)) {
        Post(kFocusChanged);
    }
}

void WindowWidget::Post(uint32 command) const {
    BMessage message(command);
    m_Window.SendMessage(&message, static_cast<BHandler*>(nullptr), 0);
}

} // namespace BPrivate
