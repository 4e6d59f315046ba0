// The application's cursor between BApplication::SetCursor and the interface
// kit, which shows it. The app kit has no Qt: it records the cursor and hands
// it to the handler that the interface kit installs once its thread runs, so
// that setting a cursor never starts Qt and never waits for it.
#pragma once

#include "Cursor.h"

#include <functional>
#include <mutex>
#include <optional>

namespace BPrivate {

class AppCursor {
public:
    // Shows it (a copy is kept): null or B_CURSOR_SYSTEM_DEFAULT means the
    // system default. The handler, if any, runs in the calling thread and
    // must not wait.
    static void Set(const BCursor* cursor);
    // Installs handler (or removes it, when empty) and hands it the cursor
    // set so far; it receives null for the system default.
    using Handler = std::function<void(const BCursor* cursor)>;
    static void SetHandler(Handler handler);

private:
    static AppCursor& Instance();

    std::mutex m_Mutex;
    std::optional<BCursor> m_Cursor; // empty: the system default
    Handler m_Handler;
};

} // namespace BPrivate
