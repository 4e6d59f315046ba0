// The icon of every window of the program: the large and mini application
// icons of its resources ("BEOS:L:STD_ICON" 'ICON' 32 by 32 and
// "BEOS:M:STD_ICON" 'MICN' 16 by 16, red-green-blue-alpha bytes). A resource
// of the wrong size is left out; without either, Qt's default stays.
#pragma once

class QIcon;

namespace BPrivate {

class WindowIcon {
public:
    // On the interface thread: makes it the icon of every window.
    static void Install();

private:
    static QIcon FromResources();
};

} // namespace BPrivate
