// The recorded application cursor and the interface kit's handler.
#include "AppCursor.h"

namespace BPrivate {

AppCursor& AppCursor::Instance() {
    static AppCursor instance;
    return instance;
}

void AppCursor::Set(const BCursor* cursor) {
    AppCursor& self = Instance();
    std::lock_guard lock(self.m_Mutex);
    if (cursor == nullptr || cursor == B_CURSOR_SYSTEM_DEFAULT || cursor->InitCheck() != B_OK) {
        self.m_Cursor.reset();
    } else {
        self.m_Cursor = *cursor;
    }
    // Under the lock, so that the handler sees the cursors in the order set.
    if (self.m_Handler) {
        self.m_Handler(self.m_Cursor ? &*self.m_Cursor : nullptr);
    }
}

void AppCursor::SetHandler(Handler handler) {
    AppCursor& self = Instance();
    std::lock_guard lock(self.m_Mutex);
    self.m_Handler = std::move(handler);
    if (self.m_Handler) {
        self.m_Handler(self.m_Cursor ? &*self.m_Cursor : nullptr);
    }
}

} // namespace BPrivate
