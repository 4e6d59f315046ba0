// BAlert, shown through an AlertDialog on the interface thread.
#include "Alert.h"

#include "AlertDialog.h"
#include "InterfaceThread.h"

#include <future>

BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
               const char* button2, button_width width, alert_type type)
    : BAlert(title, text, button0, button1, button2, width, B_EVEN_SPACING, type) {}

BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
               const char* button2, button_width width, button_spacing spacing, alert_type type) {
    m_Content.title = title != nullptr ? title : "";
    m_Content.text = text != nullptr ? text : "";
    // Null labels are skipped and the rest move up: "OK", null, "Cancel" gives Cancel the index 1,
    // and shortcuts go by that index.
    for (const char* label : {button0, button1, button2}) {
        if (label != nullptr) {
            m_Content.buttons.emplace_back(label);
        }
    }
    // Kept as long as the list of buttons; 0 is also what Shortcut returns for an index out of
    // range.
    m_Content.shortcuts.assign(m_Content.buttons.size(), 0);
    m_Content.width = width;
    m_Content.spacing = spacing;
    m_Content.type = type;
}

void BAlert::SetShortcut(int32 index, char key) {
    if (index >= 0 && index < CountButtons()) {
        m_Content.shortcuts[size_t(index)] = key;
    }
}

char BAlert::Shortcut(int32 index) const {
    return index >= 0 && index < CountButtons() ? m_Content.shortcuts[size_t(index)] : 0;
}

// Deletes the alert, so it must have been made with new and must not be used afterwards.
int32 BAlert::Go() {
    int32 pressed = Run();
    delete this;
    return pressed;
}

int32 BAlert::Run() const {
    if (m_Content.buttons.empty()) {
        return B_ERROR;
    }
    // Waiting for the answer here would block the very event loop that has to run the dialog, so
    // exec runs a nested one.
    if (BPrivate::InterfaceThread::IsCurrent()) {
        BPrivate::AlertDialog dialog(m_Content);
        return dialog.exec();
    }
    // The dialog is left to the interface thread's own event loop, so that
    // the thread stays free for other windows and other alerts.
    std::promise<int32> pressed;
    std::future<int32> answer = pressed.get_future();
    // The dialog refers to a promise on this thread's stack, which lasts because Run does not
    // return until the answer is set.
    const bool shown = BPrivate::InterfaceThread::Call([this, &pressed] {
        auto* dialog = new BPrivate::AlertDialog(m_Content);
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog, &pressed](int result) {
            // Run may return as soon as the value is set, so pressed must not be touched after
            // this.
            pressed.set_value(result);
            // The dialog is still emitting finished, so its deletion is left to the event loop.
            dialog->deleteLater();
        });
        dialog->show();
    });
    // If the call was not made, nothing would ever set the promise and get would wait for ever.
    return shown ? answer.get() : B_ERROR;
}
