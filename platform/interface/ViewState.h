// What a window keeps for each of its views besides the view's own fields:
// the image that the window's thread paints and the region waiting for Draw.
// Both belong to the window's thread (under the window's lock); the widget
// receives copies of the image through InterfaceThread::Call.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <memory>

namespace BPrivate {

// The property of a view's widget that names its view, so that the window
// finds the view that Qt gave the focus to.
constexpr const char* kViewProperty = "chaffwick.view";

struct ViewState {
    QImage image;
    QRegion pending; // in the view's coordinates
    // The widget is the kit's own and shows image; a control's widget is
    // drawn by Qt, and the window paints nothing for it.
    bool showsImage = false;
    // Between BeginPicture and EndPicture: the recording painter, and the
    // painter of a running Draw to go back to.
    std::unique_ptr<QPainter> picturePainter;
    QPainter* drawPainter = nullptr;
};

} // namespace BPrivate
