// Test access to the views' images and widgets.
#include "ViewAccess.h"

#include "View.h"
#include "ViewState.h"
#include "Window.h"
#include "WindowMessages.h"

#include <Message.h>
#include <Messenger.h>

namespace BPrivate {

QImage ViewAccess::Image(BView* view) {
    const bool locked = view->LockLooper();
    const QImage image = view->m_State->image;
    if (locked) {
        view->UnlockLooper();
    }
    return image;
}

// A caller that holds the window's lock (its own thread, say) draws at once,
// since a message to the window would wait for the caller.
status_t ViewAccess::WaitForUpdates(BWindow* window, bigtime_t timeout) {
    if (window->IsLocked()) {
        window->DrawUpdates();
        return B_OK;
    }
    BMessage request(kFlushUpdates);
    BMessage reply;
    const status_t status = BMessenger(window).SendMessage(&request, &reply, timeout, timeout);
    if (status != B_OK) {
        return status;
    }
    return reply.what == B_REPLY ? B_OK : B_ERROR;
}

QWidget* ViewAccess::Widget(BView* view) {
    return view->m_Widget;
}

} // namespace BPrivate
