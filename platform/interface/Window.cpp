// BWindow: a looper with a Qt window, its tree of views, and the drawing of
// what the views invalidated.
//
// Threads, and why no wait among them can deadlock. Three kinds of thread
// meet here: the interface thread, which owns every Qt object; each window's
// looper thread, which runs the views' hooks; and the application's thread
// (or any other) that locks a window from outside.
// - The interface thread never waits for anyone. The event handlers of the
//   kit's widgets only post messages, with no time to wait (input that finds
//   a full queue is dropped), and the code that others run there through
//   InterfaceThread::Call never locks a looper and never waits for a reply.
// - A window's thread (or a thread holding a window's lock) waits for the
//   interface thread in Call; that wait always ends, since the interface
//   thread waits for nobody.
// - A window's thread and the application's thread wait for each other only
//   with time-outs: the application asks its windows to quit after
//   LockWithTimeout and leaves a busy window for its next attempt, and a view
//   that needs the application's lock in Draw takes it with a time-out.
// - Quit from another thread waits for the window's thread to end while that
//   caller holds the window's lock; the window's thread is then between
//   messages, so it cannot be waiting for the caller.
// A cycle of waits would need one wait without an end, and there is none.
//
// Drawing: Invalidate adds to a view's pending region and posts one
// kDrawUpdates for all the invalidations that come before it is handled. The
// window's thread then paints each view's image with a QPainter and hands
// the images to the widgets in one Call.
#include "Window.h"

#include "InterfaceThread.h"
#include "QtConversions.h"
#include "View.h"
#include "ViewState.h"
#include "ViewWidget.h"
#include "WindowMessages.h"
#include "WindowState.h"
#include "WindowWidget.h"

#include <Message.h>
#include <PulseTimer.h>
#include <WindowRegistry.h>

#include <QVariant>

#include <cmath>
#include <utility>

using BPrivate::InterfaceThread;
using BPrivate::ToBRect;
using BPrivate::ToQRect;

// The desktop chooses the decorations: the kind of window, its flags and its
// workspace change nothing here.
BWindow::BWindow(BRect frame, const char* title, window_type, uint32, uint32)
    : BLooper(title), m_Title(title), m_State(std::make_unique<BPrivate::WindowState>()) {
    const BMessenger self(this);
    InterfaceThread::Call([&] {
        auto* widget = new BPrivate::WindowWidget(self);
        widget->setWindowTitle(QString::fromUtf8(m_Title.String()));
        widget->setGeometry(ToQRect(frame));
        // The window keeps the focus itself until a view takes it, so that
        // Qt does not hand it to the first view when the window turns active.
        widget->setFocus();
        m_State->widget = widget;
    });
    m_TopView = new BView(BRect(0, 0, frame.Width(), frame.Height()), "top view", B_FOLLOW_ALL,
                          B_WILL_DRAW);
    m_TopView->AttachTree(this);
    BPrivate::WindowRegistry::Add(this, this);
}

// The widgets go first, in one call, so that the views' destructors find
// none left to delete.
BWindow::~BWindow() {
    BPrivate::WindowRegistry::Remove(this);
    m_PulseTimer.reset();
    const std::vector<BView*> views = m_TopView->Tree();
    InterfaceThread::Call([&] {
        delete m_State->widget;
        m_State->widget = nullptr;
        for (BView* view : views) {
            view->m_Widget = nullptr;
        }
    });
    m_Focus = nullptr;
    delete m_TopView;
}

status_t BWindow::InitCheck() const {
    return m_State->widget != nullptr ? B_OK : B_NO_INIT;
}

void BWindow::Show() {
    m_State->hidden = false;
    InterfaceThread::Call([&] {
        if (m_State->widget != nullptr) {
            m_State->widget->show();
        }
    });
    if (Thread() < 0) {
        Run();
    }
}

void BWindow::Hide() {
    m_State->hidden = true;
    InterfaceThread::Call([&] {
        if (m_State->widget != nullptr) {
            m_State->widget->hide();
        }
    });
}

bool BWindow::IsHidden() const {
    return m_State->hidden;
}

// A hidden window keeps the state until Show, so that a window minimized
// before it is shown appears minimized.
void BWindow::Minimize(bool minimize) {
    InterfaceThread::Call([&] {
        if (m_State->widget == nullptr) {
            return;
        }
        const Qt::WindowStates states = m_State->widget->windowState();
        m_State->widget->setWindowState(minimize ? states | Qt::WindowMinimized
                                                 : states & ~Qt::WindowMinimized);
    });
}

bool BWindow::IsMinimized() const {
    bool minimized = false;
    InterfaceThread::Call(
        [&] { minimized = m_State->widget != nullptr && m_State->widget->isMinimized(); });
    return minimized;
}

void BWindow::SetTitle(const char* title) {
    m_Title.SetTo(title);
    InterfaceThread::Call([&] {
        if (m_State->widget != nullptr) {
            m_State->widget->setWindowTitle(QString::fromUtf8(m_Title.String()));
        }
    });
}

void BWindow::AddChild(BView* child) {
    m_TopView->AddChild(child);
}

bool BWindow::RemoveChild(BView* child) {
    return m_TopView->RemoveChild(child);
}

int32 BWindow::CountChildren() const {
    return m_TopView->CountChildren();
}

BView* BWindow::ChildAt(int32 index) const {
    return m_TopView->ChildAt(index);
}

BView* BWindow::FindView(const char* name) const {
    for (BView* child : m_TopView->m_Children) {
        if (BView* found = child->FindView(name)) {
            return found;
        }
    }
    return nullptr;
}

BRect BWindow::Bounds() const {
    return m_TopView->Bounds();
}

BRect BWindow::Frame() const {
    QRect geometry;
    InterfaceThread::Call([&] {
        if (m_State->widget != nullptr) {
            geometry = m_State->widget->geometry();
        }
    });
    return ToBRect(geometry);
}

void BWindow::MoveTo(BPoint where) {
    InterfaceThread::Call([&] {
        if (m_State->widget != nullptr) {
            const QSize size = m_State->widget->size();
            m_State->widget->setGeometry(
                QRect(QPoint(int(std::lround(where.x)), int(std::lround(where.y))), size));
        }
    });
}

void BWindow::ResizeTo(float width, float height) {
    InterfaceThread::Call([&] {
        if (m_State->widget != nullptr) {
            m_State->widget->resize(int(std::lround(width)) + 1, int(std::lround(height)) + 1);
        }
    });
    FollowWidgetSize();
}

void BWindow::FrameResized(float, float) {}

void BWindow::SetPulseRate(bigtime_t rate) {
    m_PulseRate = rate;
    if (Thread() >= 0) {
        m_PulseTimer.reset();
        if (rate > 0) {
            m_PulseTimer = std::make_unique<BPrivate::PulseTimer>(this, rate);
        }
    }
}

thread_id BWindow::Run() {
    if (Thread() < 0 && m_PulseRate > 0) {
        m_PulseTimer = std::make_unique<BPrivate::PulseTimer>(this, m_PulseRate);
    }
    return BLooper::Run();
}

void BWindow::Quit() {
    Hide();
    BLooper::Quit();
}

void BWindow::DispatchMessage(BMessage* message, BHandler* handler) {
    if (handler == this) {
        switch (message->what) {
        case BPrivate::kDrawUpdates:
            DrawUpdates();
            return;
        case BPrivate::kFlushUpdates: {
            DrawUpdates();
            BMessage reply(B_REPLY);
            message->SendReply(&reply);
            return;
        }
        case BPrivate::kSizeChanged:
            FollowWidgetSize();
            return;
        case BPrivate::kFocusChanged:
            FollowQtFocus();
            return;
        case B_PULSE:
            PulseViews();
            return;
        default:
            break;
        }
    } else if (auto* view = dynamic_cast<BView*>(handler)) {
        switch (message->what) {
        case B_KEY_DOWN:
            view->DeliverKeyDown(message);
            return;
        case B_MOUSE_DOWN:
            view->DeliverMouseDown(message);
            return;
        default:
            break;
        }
    }
    BLooper::DispatchMessage(message, handler);
}

void BWindow::MessageReceived(BMessage* message) {
    BLooper::MessageReceived(message);
}

// A post that fails (a full queue, a window that quits) leaves the regions
// pending for the next invalidation.
void BWindow::QueueUpdate() {
    if (m_State->drawQueued) {
        return;
    }
    m_State->drawQueued = PostMessage(BPrivate::kDrawUpdates) == B_OK;
}

void BWindow::DrawUpdates() {
    m_State->drawQueued = false;
    std::vector<std::pair<BView*, QRegion>> painted;
    for (BView* view : m_TopView->Tree()) {
        QRegion region;
        if (view->Paint(&region)) {
            painted.emplace_back(view, region);
        }
    }
    if (painted.empty()) {
        return;
    }
    InterfaceThread::Call([&] {
        for (const auto& [view, region] : painted) {
            if (auto* widget = dynamic_cast<BPrivate::ViewWidget*>(view->m_Widget)) {
                widget->SetImage(view->m_State->image, region);
            }
        }
    });
}

void BWindow::FollowWidgetSize() {
    QSize size;
    InterfaceThread::Call([&] {
        if (m_State->widget != nullptr) {
            size = m_State->widget->size();
        }
    });
    if (size.isEmpty()) {
        return;
    }
    const float width = float(size.width() - 1);
    const float height = float(size.height() - 1);
    const BRect bounds = m_TopView->Bounds();
    if (width == bounds.Width() && height == bounds.Height()) {
        return;
    }
    m_TopView->ResizeTo(width, height);
    FrameResized(width, height);
}

// Qt's focus widget may be a part of a view's widget (the field of a text
// control): the view is that of the nearest widget that names one.
void BWindow::FollowQtFocus() {
    BView* focused = nullptr;
    InterfaceThread::Call([&] {
        QWidget* top = m_State->widget;
        for (QWidget* widget = top != nullptr ? top->focusWidget() : nullptr;
             widget != nullptr && widget != top; widget = widget->parentWidget()) {
            const QVariant view = widget->property(BPrivate::kViewProperty);
            if (view.isValid()) {
                focused = static_cast<BView*>(view.value<void*>());
                break;
            }
        }
    });
    if (focused == m_Focus) {
        return;
    }
    if (focused != nullptr) {
        focused->MakeFocus(true);
    } else if (m_Focus != nullptr) {
        m_Focus->MakeFocus(false);
    }
}

void BWindow::PulseViews() {
    for (BView* view : m_TopView->Tree()) {
        if (view->Flags() & B_PULSE_NEEDED) {
            view->Pulse();
        }
    }
}
