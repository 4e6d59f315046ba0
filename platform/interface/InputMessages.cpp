// Qt's input events turned into the kit's messages.
#include "InputMessages.h"

#include "InterfaceDefs.h"

#include <AppDefs.h>
#include <Entry.h>

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>

namespace BPrivate {

namespace {

// One notch of an ordinary mouse wheel, in Qt's eighths of a degree.
constexpr float kNotch = 120.0f;

// Pairs one Qt key with the single byte that goes into "bytes" for it.
struct KeyCode {
    int qtKey;
    char code;
};

// Searched before the event's text is looked at, so a key listed here sends its code whatever text
// Qt gives it. Return and the keypad's Enter thus both send B_ENTER (10), although Qt's text for
// Return is a carriage return (13).
constexpr KeyCode kKeyCodes[] = {
    {Qt::Key_Backspace, B_BACKSPACE}, {Qt::Key_Tab, B_TAB},         {Qt::Key_Return, B_ENTER},
    {Qt::Key_Enter, B_ENTER},         {Qt::Key_PageUp, B_PAGE_UP},  {Qt::Key_PageDown, B_PAGE_DOWN},
    {Qt::Key_Escape, B_ESCAPE},       {Qt::Key_Left, B_LEFT_ARROW}, {Qt::Key_Right, B_RIGHT_ARROW},
    {Qt::Key_Up, B_UP_ARROW},         {Qt::Key_Down, B_DOWN_ARROW}, {Qt::Key_Delete, B_DELETE},
    {Qt::Key_Home, B_HOME},           {Qt::Key_End, B_END},
};

// The result is one table byte or the key's UTF-8 text, which may be several bytes: "é" gives 0xC3
// 0xA9. It is empty for a key outside the table that has no text, and KeyDown relies on that to
// reject the key.
QByteArray BytesOf(const QKeyEvent& event) {
    for (const KeyCode& key : kKeyCodes) {
        if (key.qtKey == event.key()) {
            return QByteArray(1, key.code);
        }
    }
    return event.text().toUtf8();
}

// Builds the mask bit by bit; Shift with Control gives 0x01 | 0x04 | 0x02 = 0x07. Modifiers not
// tested here, such as Qt's Meta and keypad flags, leave no trace in the result.
int32 ModifiersOf(Qt::KeyboardModifiers modifiers) {
    int32 result = 0;
    if (modifiers & Qt::ShiftModifier) {
        result |= B_SHIFT_KEY;
    }
    // Control is the shortcut key on this desktop, as Command was there.
    if (modifiers & Qt::ControlModifier) {
        result |= B_CONTROL_KEY | B_COMMAND_KEY;
    }
    if (modifiers & Qt::AltModifier) {
        result |= B_OPTION_KEY;
    }
    return result;
}

} // namespace

// On false, *message is left as the caller passed it, because the bytes are checked before it is
// assigned.
bool InputMessages::KeyDown(const QKeyEvent& event, BMessage* message) {
    const QByteArray bytes = BytesOf(event);
    if (bytes.isEmpty()) {
        return false;
    }
    *message = BMessage(B_KEY_DOWN);
    message->AddString("bytes", bytes.constData());
    message->AddInt32("key", int32(event.key()));
    message->AddInt32("modifiers", ModifiersOf(event.modifiers()));
    return true;
}

BMessage InputMessages::MouseDown(const QMouseEvent& event) {
    BMessage message(B_MOUSE_DOWN);
    const QPointF where = event.position();
    message.AddPoint("where", BPoint(float(where.x()), float(where.y())));
    // These are all the buttons held after the press, not just the one that caused it: pressing
    // the right button (2) while the left (1) is down gives 3.
    message.AddInt32("buttons", int32(event.buttons().toInt()));
    message.AddInt32("modifiers", ModifiersOf(event.modifiers()));
    return message;
}

BMessage InputMessages::Wheel(const QWheelEvent& event) {
    BMessage message(B_MOUSE_WHEEL_CHANGED);
    // Qt counts a turn away from the user (scrolling up) as positive.
    const QPoint angle = event.angleDelta();
    // The sign is turned round and fractions are kept: an angle of 120 becomes -1.0, and a fine
    // step of 30 from a touchpad becomes -0.25.
    message.AddFloat("be:wheel_delta_x", -float(angle.x()) / kNotch);
    message.AddFloat("be:wheel_delta_y", -float(angle.y()) / kNotch);
    return message;
}

// Applies the same isLocalFile test as Drop, so data accepted here yields at least one entry in
// "refs".
bool InputMessages::HasFiles(const QMimeData& data) {
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile()) {
            return true;
        }
    }
    return false;
}

// Adds one "refs" entry for each local file, in the order of the URL list, and skips other URLs.
// With no local file the message still comes back, holding only the drop point.
BMessage InputMessages::Drop(const QDropEvent& event, const QWidget& widget) {
    BMessage message(B_SIMPLE_DATA);
    for (const QUrl& url : event.mimeData()->urls()) {
        if (url.isLocalFile()) {
            const entry_ref ref(url.toLocalFile().toUtf8().constData());
            message.AddRef("refs", &ref);
        }
    }
    // The event's position is relative to the widget, so it must be mapped here, while the widget
    // is at hand.
    const QPointF screen = widget.mapToGlobal(event.position());
    message.AddPoint("_drop_point_", BPoint(float(screen.x()), float(screen.y())));
    return message;
}

} // namespace BPrivate
