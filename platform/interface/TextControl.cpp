// BTextControl on a TextControlWidget. Enter in the field posts the text to
// the control, which takes it and invokes.
#include "TextControl.h"

#include "InterfaceThread.h"
#include "TextControlWidget.h"
#include "WidgetInput.h"
#include "WidgetStyle.h"

#include <Message.h>

#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {

// Room between the label and the field of a control whose divider is not set.
constexpr float kLabelGap = 4.0f;

BPrivate::TextControlWidget* WidgetOf(QWidget* widget) {
    return static_cast<BPrivate::TextControlWidget*>(widget);
}

} // namespace

BTextControl::BTextControl(BRect frame, const char* name, const char* label, const char* text,
                           BMessage* message, uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags), m_Text(text) {
    if (Label()[0] != '\0') {
        m_Divider = std::ceil(StringWidth(Label())) + kLabelGap;
    }
}

void BTextControl::SetText(const char* text) {
    m_Text.SetTo(text);
    if (Widget() == nullptr) {
        return;
    }
    BPrivate::InterfaceThread::Call([this] {
        if (QWidget* widget = Widget()) {
            WidgetOf(widget)->Field()->setText(QString::fromUtf8(m_Text.String()));
        }
    });
}

const char* BTextControl::Text() const {
    if (Widget() != nullptr) {
        BPrivate::InterfaceThread::Call([this] {
            if (QWidget* widget = Widget()) {
                m_Text.SetTo(WidgetOf(widget)->Field()->text().toUtf8().constData());
            }
        });
    }
    return m_Text.String();
}

void BTextControl::SetDivider(float xCoordinate) {
    m_Divider = xCoordinate;
    ShowOnWidget();
}

void BTextControl::GetPreferredSize(float* width, float* height) {
    GetWidgetSize(width, height);
}

QWidget* BTextControl::CreateWidget(QWidget* parent) {
    auto* widget = new BPrivate::TextControlWidget(parent);
    BPrivate::StyleWidget(widget, *this);
    QLineEdit* field = widget->Field();
    // The style's policy reaches the field through its focus proxy; a field
    // that one may type into takes the focus by a click as well as by Tab.
    if ((Flags() & B_NAVIGABLE) != 0) {
        field->setFocusPolicy(Qt::StrongFocus);
    }
    field->setText(QString::fromUtf8(m_Text.String()));
    QObject::connect(field, &QLineEdit::returnPressed, field,
                     [field, input = BPrivate::WidgetInput(this)] {
                         BMessage entered(BPrivate::B_WIDGET_INPUT);
                         entered.AddString("be:text", field->text().toUtf8().constData());
                         input.Post(entered);
                     });
    UpdateWidget(widget);
    return widget;
}

// Disabled, the field stays readable and selectable but takes no typing.
void BTextControl::UpdateWidget(QWidget* widget) {
    BPrivate::TextControlWidget* control = WidgetOf(widget);
    control->Label()->setText(QString::fromUtf8(Label()));
    control->Label()->setEnabled(IsEnabled());
    control->Field()->setReadOnly(!IsEnabled());
    control->SetDivider(int(std::lround(m_Divider)));
}

void BTextControl::MessageReceived(BMessage* message) {
    const char* text = nullptr;
    if (message->what == BPrivate::B_WIDGET_INPUT &&
        message->FindString("be:text", &text) == B_OK) {
        m_Text.SetTo(text);
        Invoke();
        return;
    }
    BControl::MessageReceived(message);
}
