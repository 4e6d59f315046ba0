// The messages that a view's widget posts for the user's input: keys, clicks,
// the wheel and dropped files, in the form the views' hooks expect.
#pragma once

#include <Message.h>

class QDropEvent;
class QKeyEvent;
class QMimeData;
class QMouseEvent;
class QWheelEvent;
class QWidget;

namespace BPrivate {

class InputMessages {
public:
    // B_KEY_DOWN with "bytes" (the key's UTF-8 text or a key code of
    // InterfaceDefs.h), "key" and "modifiers"; false for a key with neither
    // (a lone modifier, say).
    static bool KeyDown(const QKeyEvent& event, BMessage* message);
    // B_MOUSE_DOWN with "where" in the widget's coordinates.
    static BMessage MouseDown(const QMouseEvent& event);
    // B_MOUSE_WHEEL_CHANGED with "be:wheel_delta_y" (and "_x"), one a notch,
    // negative when scrolling up (or left).
    static BMessage Wheel(const QWheelEvent& event);
    // Whether the data holds a local file to drop.
    static bool HasFiles(const QMimeData& data);
    // B_SIMPLE_DATA with the dropped files as "refs" and "_drop_point_", the
    // point in screen coordinates.
    static BMessage Drop(const QDropEvent& event, const QWidget& widget);
};

} // namespace BPrivate
