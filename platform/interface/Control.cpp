// BControl: label, value, enabled state, message and target.
#include "Control.h"

#include "InterfaceThread.h"
#include "PreferredSize.h"
#include "WidgetInput.h"

#include <Message.h>
#include <Window.h>

#include <QWidget>

BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
                   uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags), m_Label(label), m_Message(message) {}

BControl::~BControl() {
    delete m_Message;
}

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
    if (message != m_Message) {
        delete m_Message;
        m_Message = message;
    }
}

uint32 BControl::Command() const {
    return m_Message != nullptr ? m_Message->what : 0;
}

status_t BControl::SetTarget(const BHandler* handler, const BLooper* looper) {
    return m_Target.Set(handler, looper);
}

status_t BControl::SetTarget(BMessenger messenger) {
    return m_Target.Set(std::move(messenger));
}

BMessenger BControl::Messenger() const {
    return m_Target.Resolve(BMessenger(Window()));
}

status_t BControl::Invoke(BMessage* message) {
    const BMessage* sent = message != nullptr ? message : m_Message;
    if (sent == nullptr) {
        return B_BAD_VALUE;
    }
    return m_Target.Invoke(*sent, this, BMessenger(Window()));
}

void BControl::MessageReceived(BMessage* message) {
    if (message->what != BPrivate::B_WIDGET_INPUT) {
        BView::MessageReceived(message);
        return;
    }
    int32 value = 0;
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
        if (QWidget* widget = Widget()) {
            UpdateWidget(widget);
        }
    });
}
