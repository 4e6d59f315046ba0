// How a control's widget tells its view what the user did: it posts a
// message to the view in its window, never waiting, so that the control's
// hooks run in the window's thread and the interface thread stays free.
#pragma once

#include <Message.h>
#include <Messenger.h>

class BHandler;

namespace BPrivate {

// The what-code of the messages a widget posts to its view.
enum : uint32 { B_WIDGET_INPUT = 0x5f574950 }; // '_WIP'

class WidgetInput {
public:
    // Made on the interface thread while the view's window waits for it
    // (in CreateWidget), when the view is already in its window's looper.
    explicit WidgetInput(const BHandler* view);

    // Post a B_WIDGET_INPUT message: bare, with the new value as
    // "be:value", or with the caller's fields. Each delivers at once or
    // drops the message: the interface thread does not wait for a full queue.
    void Post() const;
    void PostValue(int32 value) const;
    void Post(BMessage& message) const;

private:
    BMessenger m_View;
};

} // namespace BPrivate
