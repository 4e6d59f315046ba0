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

    // A B_WIDGET_INPUT message for the view; the caller adds the fields.
    static BMessage Message() { return BMessage(B_WIDGET_INPUT); }
    // Delivers at once or drops it: the interface thread does not wait for
    // a full queue.
    void Post(BMessage& message) const;

private:
    BMessenger m_View;
};

} // namespace BPrivate
