// The kit's widget for a view that draws itself: it shows the image that the
// window's thread painted, and posts the user's input on that view (keys,
// clicks, the wheel, dropped files) to the window. It lives on the interface
// thread and never waits for the window.
#pragma once

#include <Messenger.h>

#include <QImage>
#include <QWidget>

class BMessage;

namespace BPrivate {

class ViewWidget : public QWidget {
public:
    // view: the view in its window, the target of everything posted.
    ViewWidget(QWidget* parent, const BMessenger& view);

    // Shows image from now on; changed is what differs from the last one.
    void SetImage(const QImage& image, const QRegion& changed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Post(BMessage* message) const;

    BMessenger m_View;
    QImage m_Image;
};

} // namespace BPrivate
