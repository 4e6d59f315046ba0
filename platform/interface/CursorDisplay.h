// Shows the application's cursor (BApplication::SetCursor) over all of the
// program's windows, as Qt's override cursor.
#pragma once

class BCursor;

namespace BPrivate {

class CursorDisplay {
public:
    // On the interface thread. Null: the system default again.
    static void Show(const BCursor* cursor);
};

} // namespace BPrivate
