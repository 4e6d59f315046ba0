// BControl: a view that the user operates (a button, a check box, a text
// field), with a label, a value and a message that Invoke sends to its
// target. Its widget is one of Qt's own. When the user operates it, the
// widget posts the change to the window; in the window's thread the control
// then takes the new value (SetValue without sending) and calls Invoke.
#pragma once

#include "Invoker.h"
#include "View.h"

#include <Messenger.h>
#include <String.h>

class BMessage;

class BControl : public BView {
public:
    // message may be null (Invoke then sends nothing); the control owns it.
    BControl(BRect frame, const char* name, const char* label, BMessage* message,
             uint32 resizingMode, uint32 flags);
    ~BControl() override;

    void SetLabel(const char* label);
    const char* Label() const { return m_Label.String(); }
    virtual void SetValue(int32 value);
    int32 Value() const { return m_Value; }
    virtual void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_Enabled; }

    // The message that Invoke sends, replaced (and the old one deleted).
    void SetMessage(BMessage* message);
    BMessage* Message() const { return m_Invoker.Message(); }
    uint32 Command() const;
    // The target: a handler (in its looper) or a messenger. Without one,
    // the control's window is the target.
    status_t SetTarget(const BHandler* handler, const BLooper* looper = nullptr);
    status_t SetTarget(BMessenger messenger);
    BMessenger Messenger() const;
    // Sends a copy of message (the control's own when null) with "when"
    // (int64, system time) and "source" (the control) to the target,
    // without waiting.
    virtual status_t Invoke(BMessage* message = nullptr);

    // The widget's report of what the user did: the new value (when it
    // sends one) is taken, then the message invoked.
    void MessageReceived(BMessage* message) override;

protected:
    // Takes the parent's view colour, as the control draws on it.
    void AttachedToWindow() override;
    // For subclasses: the label, value or enabled state changed, so the
    // widget must show it; called on the interface thread, and by the
    // subclass's CreateWidget for the widget it makes.
    virtual void UpdateWidget(QWidget* widget);
    // The size hint of a widget made as CreateWidget makes it, as a
    // preferred size (one less than the pixel count, as the frame's edges
    // are inclusive).
    void GetWidgetSize(float* width, float* height);
    // Shows the control's state on its widget, when it has one.
    void ShowOnWidget();

private:
    BString m_Label;
    int32 m_Value = 0;
    bool m_Enabled = true;
    BPrivate::Invoker m_Invoker;
};
