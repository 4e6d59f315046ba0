// The application icon from the program's resources.
#include "WindowIcon.h"

#include <Application.h>
#include <Resources.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace BPrivate {

namespace {

constexpr type_code kLargeIconType = 0x49434f4e; // 'ICON'
constexpr type_code kMiniIconType = 0x4d49434e;  // 'MICN'
constexpr int kBytesPerPixel = 4;

// Adds the icon of that side to icon when the resource has exactly its size.
void AddImage(QIcon& icon, type_code type, const char* name, int side) {
    size_t size = 0;
    const void* data = BApplication::AppResources()->LoadResource(type, name, &size);
    if (data == nullptr || size != size_t(side) * size_t(side) * kBytesPerPixel) {
        return;
    }
    // The image only borrows the bytes; the pixmap takes a copy.
    const QImage image(static_cast<const uchar*>(data), side, side, side * kBytesPerPixel,
                       QImage::Format_RGBA8888);
    icon.addPixmap(QPixmap::fromImage(image));
}

} // namespace

QIcon WindowIcon::FromResources() {
    QIcon icon;
    AddImage(icon, kLargeIconType, "BEOS:L:STD_ICON", 32);
    AddImage(icon, kMiniIconType, "BEOS:M:STD_ICON", 16);
    return icon;
}

void WindowIcon::Install() {
    const QIcon icon = FromResources();
    if (!icon.isNull()) {
        QApplication::setWindowIcon(icon);
    }
}

} // namespace BPrivate
