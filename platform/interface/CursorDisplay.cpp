// The one-bit cursor layout as a QCursor: Qt reads the colour bits as black
// where set and the mask bits as shown where set, as the layout means them.
#include "CursorDisplay.h"

#include <Cursor.h>

#include <QApplication>
#include <QBitmap>
#include <QCursor>

namespace BPrivate {

namespace {

QBitmap BitmapOf(const uint8* bits) {
    return QBitmap::fromData(QSize(BCursor::kSide, BCursor::kSide), bits, QImage::Format_Mono);
}

} // namespace

void CursorDisplay::Show(const BCursor* cursor) {
    // Only one override is ever pushed, so that restoring gives the default.
    if (cursor == nullptr) {
        if (QApplication::overrideCursor() != nullptr) {
            QApplication::restoreOverrideCursor();
        }
        return;
    }
    const QCursor shown(BitmapOf(cursor->ColourBits()), BitmapOf(cursor->MaskBits()),
                        cursor->HotSpotX(), cursor->HotSpotY());
    if (QApplication::overrideCursor() != nullptr) {
        QApplication::changeOverrideCursor(shown);
    } else {
        QApplication::setOverrideCursor(shown);
    }
}

} // namespace BPrivate
