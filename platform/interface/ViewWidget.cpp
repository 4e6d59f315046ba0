// The kit's widget for a view that draws itself.
#include "ViewWidget.h"

#include "InputMessages.h"

#include <Message.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

namespace BPrivate {

// Shows the last image it was given and turns input events into messages for the view. SetImage
// stores the image and marks the changed region, and a later paintEvent draws from the stored
// copy. The input handlers build a message with InputMessages and pass it to Post.
ViewWidget::ViewWidget(QWidget* parent, const BMessenger& view) : QWidget(parent), m_View(view) {
    setAcceptDrops(true);
}

void ViewWidget::SetImage(const QImage& image, const QRegion& changed) {
    m_Image = image;
    // Only schedules the painting: Qt may merge several calls into one paintEvent, which then
    // shows the newest image.
    update(changed);
}

void ViewWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(0, 0, m_Image);
}

void ViewWidget::mousePressEvent(QMouseEvent* event) {
    BMessage message = InputMessages::MouseDown(*event);
    Post(&message);
}

void ViewWidget::keyPressEvent(QKeyEvent* event) {
    BMessage message;
    // False means there is no message to post; the base class then ignores the event, so Qt offers
    // the key to the parent widget.
    if (!InputMessages::KeyDown(*event, &message)) {
        QWidget::keyPressEvent(event);
        return;
    }
    Post(&message);
}

void ViewWidget::wheelEvent(QWheelEvent* event) {
    BMessage message = InputMessages::Wheel(*event);
    Post(&message);
}

void ViewWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (InputMessages::HasFiles(*event->mimeData())) {
        event->acceptProposedAction();
    }
}

void ViewWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (InputMessages::HasFiles(*event->mimeData())) {
        event->acceptProposedAction();
    }
}

void ViewWidget::dropEvent(QDropEvent* event) {
    // Returning without accepting leaves the drop refused, as in the drag handlers.
    if (!InputMessages::HasFiles(*event->mimeData())) {
        return;
    }
    event->acceptProposedAction();
    BMessage message = InputMessages::Drop(*event, *this);
    Post(&message);
}

// Never waits: input that finds the window's queue full is dropped.
void ViewWidget::Post(BMessage* message) const {
    m_View.SendMessage(message, static_cast<BHandler*>(nullptr), 0);
}

} // namespace BPrivate
