// BControl: label, value, enabled state, message and target.
#include "Control.h"

#include "InterfaceThread.h"
#include "PreferredSize.h"
#include "WidgetInput.h"

#include <Message.h>
#include <Window.h>

#include <QWidget>

// Keeps a control's state apart from its widget and carries changes both ways. The setters store
// the new state first; ShowOnWidget then has UpdateWidget read it on the interface thread. What
// the user does arrives as a B_WIDGET_INPUT message, which MessageReceived turns into SetValue and
// Invoke.
BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
                   uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags), m_Label(label), m_Invoker(message) {}

BControl::~BControl() = default;

void BControl::SetLabel(const char* label) {
    m_Label.SetTo(label);
    ShowOnWidget();
}

void BControl::SetValue(int32 value) {
    m_Value = value;
    ShowOnWidget();
}

void BControl::SetEnabled(bool enabled) {
    m_Enabled = enabled;
    ShowOnWidget();
}

void BControl::SetMessage(BMessage* message) {
    m_Invoker.SetMessage(message);
}

uint32 BControl::Command() const {
    return m_Invoker.Command();
}

status_t BControl::SetTarget(const BHandler* handler, const BLooper* looper) {
    return m_Invoker.SetTarget(handler, looper);
}

status_t BControl::SetTarget(BMessenger messenger) {
    return m_Invoker.SetTarget(std::move(messenger));
}

BMessenger BControl::Messenger() const {
    // The window is looked up at each call, so the default target follows the control when it
    // moves to another window.
    return m_Invoker.Messenger(BMessenger(Window()));
}

status_t BControl::Invoke(BMessage* message) {
    return m_Invoker.Invoke(message, this, BMessenger(Window()));
}

void BControl::MessageReceived(BMessage* message) {
    if (message->what != BPrivate::B_WIDGET_INPUT) {
        BView::MessageReceived(message);
        return;
    }
    int32 value = 0;
    // Input without a value leaves the old one alone. A value is set before Invoke, so code that
    // Invoke runs already sees the new one.
    if (message->FindInt32("be:value", &value) == B_OK) {
        SetValue(value);
    }
    Invoke();
}

void BControl::AttachedToWindow() {
    if (Parent() != nullptr) {
        SetViewColor(Parent()->ViewColor());
    }
    BView::AttachedToWindow();
}

void BControl::UpdateWidget(QWidget* widget) {
    widget->setEnabled(m_Enabled);
}

void BControl::GetWidgetSize(float* width, float* height) {
    BPrivate::PreferredSize([this] { return CreateWidget(nullptr); }, width, height);
}

void BControl::ShowOnWidget() {
    if (Widget() == nullptr) {
        return;
    }
    BPrivate::InterfaceThread::Call([this] {
        // Asked for again, as the widget may have gone before this runs.
        if (QWidget* widget = Widget()) {
            UpdateWidget(widget);
        }
    });
}
