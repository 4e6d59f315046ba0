// BView: the view tree, its geometry, the drawing state and the drawing
// calls. A view reaches the screen through its window: the window paints the
// pending region into the view's image in its own thread and hands the image
// to the view's widget (see Window.cpp for the threads).
#include "View.h"

#include "FontMeasure.h"
#include "InterfaceThread.h"
#include "Picture.h"
#include "QtConversions.h"
#include "ResizingRule.h"
#include "ViewState.h"
#include "ViewWidget.h"
#include "Window.h"
#include "WindowState.h"
#include "WindowWidget.h"

#include <AppDefs.h>
#include <Message.h>

#include <QPicture>
#include <QPolygonF>
#include <QVariant>

#include <cmath>
#include <cstring>
#include <numbers>

using BPrivate::InterfaceThread;
using BPrivate::ToBRect;
using BPrivate::ToQColor;
using BPrivate::ToQRect;
using BPrivate::ToQRectF;

namespace {

QPolygonF ToPolygon(const BPoint* points, int32 count) {
    QPolygonF polygon;
    for (int32 i = 0; i < count; i++) {
        polygon << QPointF(points[i].x, points[i].y);
    }
    return polygon;
}

} // namespace

BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BHandler(name), m_Frame(frame), m_ResizingMode(resizingMode), m_Flags(flags),
      m_State(std::make_unique<BPrivate::ViewState>()) {}

BView::~BView() {
    ReleaseWidgets();
    for (BView* child : m_Children) {
        child->m_Parent = nullptr;
        delete child;
    }
    if (m_Parent != nullptr) {
        std::erase(m_Parent->m_Children, this);
    }
    if (m_Window != nullptr) {
        if (m_Window->m_Focus == this) {
            m_Window->m_Focus = nullptr;
        }
        m_Window->RemoveHandler(this);
    }
}

void BView::AttachedToWindow() {}

void BView::DetachedFromWindow() {}

void BView::Draw(BRect) {}

void BView::FrameMoved(BPoint) {}

void BView::FrameResized(float, float) {}

void BView::Pulse() {}

// Passes the key on up the handler chain: the parent's KeyDown, and at the
// top the window.
void BView::KeyDown(const char*, int32) {
    BLooper* looper = Looper();
    BMessage* message = looper != nullptr ? looper->CurrentMessage() : nullptr;
    if (message != nullptr && message->what == B_KEY_DOWN && NextHandler() != nullptr) {
        NextHandler()->MessageReceived(message);
    }
}

void BView::MouseDown(BPoint) {}

// The view that loses the focus hears MakeFocus(false) once the window no
// longer names it as the focus, so its own MakeFocus calling this one again
// ends at once: there is no loop.
void BView::MakeFocus(bool focus) {
    if (m_Window == nullptr) {
        return;
    }
    BView*& current = m_Window->m_Focus;
    if (focus == (current == this)) {
        return;
    }
    BView* previous = current;
    current = focus ? this : nullptr;
    if (focus && previous != nullptr) {
        previous->MakeFocus(false);
    }
    UpdateWidget([focus](QWidget* widget) {
        if (focus) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The Qt window takes the focus back, as it holds it while no view
        // does; focus that Qt has moved elsewhere already stays there.
        QWidget* held = widget->window()->focusWidget();
        if (held == widget || widget->isAncestorOf(held)) {
            widget->window()->setFocus(Qt::OtherFocusReason);
        }
    });
}

void BView::GetPreferredSize(float* width, float* height) {
    if (width != nullptr) {
        *width = m_Frame.Width();
    }
    if (height != nullptr) {
        *height = m_Frame.Height();
    }
}

void BView::ResizeToPreferred() {
    float width = 0;
    float height = 0;
    GetPreferredSize(&width, &height);
    ResizeTo(width, height);
}

void BView::MessageReceived(BMessage* message) {
    if (message->what == B_KEY_DOWN) {
        DeliverKeyDown(message);
        return;
    }
    BHandler::MessageReceived(message);
}

void BView::AddChild(BView* child) {
    if (child == nullptr || child == this || child->m_Parent != nullptr ||
        child->m_Window != nullptr) {
        return;
    }
    m_Children.push_back(child);
    child->m_Parent = this;
    if (m_Window != nullptr) {
        child->AttachTree(m_Window);
    }
}

bool BView::RemoveChild(BView* child) {
    if (child == nullptr || child->m_Parent != this) {
        return false;
    }
    if (m_Window != nullptr) {
        child->DetachTree();
    }
    std::erase(m_Children, child);
    child->m_Parent = nullptr;
    return true;
}

int32 BView::CountChildren() const {
    return int32(m_Children.size());
}

BView* BView::ChildAt(int32 index) const {
    if (index < 0 || index >= CountChildren()) {
        return nullptr;
    }
    return m_Children[size_t(index)];
}

BView* BView::FindView(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    if (std::strcmp(Name(), name) == 0) {
        return const_cast<BView*>(this);
    }
    for (BView* child : m_Children) {
        if (BView* found = child->FindView(name)) {
            return found;
        }
    }
    return nullptr;
}

BRect BView::Bounds() const {
    return BRect(0, 0, m_Frame.Width(), m_Frame.Height());
}

void BView::MoveTo(BPoint where) {
    MoveBy(where.x - m_Frame.left, where.y - m_Frame.top);
}

void BView::MoveBy(float dx, float dy) {
    BRect frame = m_Frame;
    frame.OffsetBy(dx, dy);
    SetFrame(frame);
}

void BView::ResizeTo(float width, float height) {
    ResizeBy(width - m_Frame.Width(), height - m_Frame.Height());
}

void BView::ResizeBy(float dx, float dy) {
    BRect frame = m_Frame;
    frame.right += dx;
    frame.bottom += dy;
    SetFrame(frame);
}

void BView::ConvertToScreen(BPoint* point) const {
    if (point != nullptr) {
        *point = ConvertToScreen(*point);
    }
}

// Up the tree to the window's content area, then to the screen; a view
// outside a window stops at the top of its tree.
BPoint BView::ConvertToScreen(BPoint point) const {
    for (const BView* view = this; view != nullptr; view = view->m_Parent) {
        point.x += view->m_Frame.left;
        point.y += view->m_Frame.top;
    }
    if (m_Window != nullptr) {
        const BRect window = m_Window->Frame();
        point.x += window.left;
        point.y += window.top;
    }
    return point;
}

void BView::ConvertFromScreen(BPoint* point) const {
    if (point != nullptr) {
        *point = ConvertFromScreen(*point);
    }
}

BPoint BView::ConvertFromScreen(BPoint point) const {
    const BPoint origin = ConvertToScreen(BPoint(0, 0));
    return BPoint(point.x - origin.x, point.y - origin.y);
}

bool BView::IsFocus() const {
    return m_Window != nullptr && m_Window->m_Focus == this;
}

void BView::Show() {
    if (!m_Hidden) {
        return;
    }
    m_Hidden = false;
    UpdateWidget([](QWidget* widget) { widget->show(); });
    Invalidate();
}

void BView::Hide() {
    if (m_Hidden) {
        return;
    }
    m_Hidden = true;
    UpdateWidget([](QWidget* widget) { widget->hide(); });
}

void BView::SetViewColor(rgb_color colour) {
    if (colour == m_ViewColor) {
        return;
    }
    m_ViewColor = colour;
    UpdateWidget([this, colour](QWidget* widget) { ViewColorChanged(widget, colour); });
    Invalidate();
}

void BView::SetFont(const BFont* font, uint32 mask) {
    if (font == nullptr) {
        return;
    }
    if (mask & B_FONT_SIZE) {
        m_Font.SetSize(font->Size());
    }
    if (mask & B_FONT_ROTATION) {
        m_Font.SetRotation(font->Rotation());
    }
}

void BView::GetFont(BFont* font) const {
    if (font != nullptr) {
        *font = m_Font;
    }
}

// While drawing, the drawing thread measures for itself, so that a Draw of
// many strings makes no call to the interface thread. Elsewhere the font
// measures on the interface thread: Qt keeps font caches for each thread
// and frees them only when the thread ends, which the process's main thread
// never does.
float BView::StringWidth(const char* string) const {
    if (m_Painter != nullptr) {
        return BPrivate::FontMeasure::StringWidth(m_Font, string);
    }
    return m_Font.StringWidth(string);
}

void BView::GetFontHeight(font_height* height) const {
    if (height == nullptr) {
        return;
    }
    if (m_Painter != nullptr) {
        *height = BPrivate::FontMeasure::Height(m_Font);
    } else {
        m_Font.GetHeight(height);
    }
}

void BView::FillRect(BRect rect) {
    if (!rect.IsValid()) {
        return;
    }
    if (QPainter* painter = ShapePainter(true)) {
        painter->fillRect(ToQRectF(rect), painter->brush());
    }
}

// The outline is drawn with the fill, so that the polygon's edges belong to
// it as a rectangle's do.
void BView::FillPolygon(const BPoint* points, int32 count) {
    if (points == nullptr || count < 3) {
        return;
    }
    if (QPainter* painter = ShapePainter(true)) {
        painter->drawPolygon(ToPolygon(points, count));
    }
}

void BView::StrokePolygon(const BPoint* points, int32 count, bool closed) {
    if (points == nullptr || count < 2) {
        return;
    }
    if (QPainter* painter = ShapePainter(false)) {
        if (closed) {
            painter->drawPolygon(ToPolygon(points, count));
        } else {
            painter->drawPolyline(ToPolygon(points, count));
        }
    }
}

void BView::MovePenTo(BPoint where) {
    m_PenLocation = where;
}

void BView::DrawString(const char* string) {
    DrawString(string, m_PenLocation);
}

void BView::DrawString(const char* string, BPoint where) {
    if (string == nullptr) {
        return;
    }
    const float width = StringWidth(string);
    DrawText(string, where, width);
    const double angle = m_Font.Rotation() * std::numbers::pi / 180.0;
    m_PenLocation =
        BPoint(where.x + float(width * std::cos(angle)), where.y - float(width * std::sin(angle)));
}

void BView::Invalidate(BRect rect) {
    if (rect.IsValid()) {
        InvalidateRegion(QRegion(ToQRect(rect)));
    }
}

void BView::Invalidate() {
    Invalidate(Bounds());
}

// A picture begun while another records ends that one first.
void BView::BeginPicture(BPicture* picture) {
    if (picture == nullptr) {
        return;
    }
    EndPicture();
    // A painter needs Qt's application, which a view outside a window may
    // not have brought up yet.
    InterfaceThread::Call([] {});
    *picture->m_Recording = QPicture();
    m_State->drawPainter = m_Painter;
    m_State->picturePainter = std::make_unique<QPainter>(picture->m_Recording.get());
    m_Painter = m_State->picturePainter.get();
    m_Picture = picture;
}

BPicture* BView::EndPicture() {
    BPicture* picture = m_Picture;
    if (picture == nullptr) {
        return nullptr;
    }
    m_State->picturePainter.reset();
    m_Painter = m_State->drawPainter;
    m_State->drawPainter = nullptr;
    m_Picture = nullptr;
    return picture;
}

QWidget* BView::CreateWidget(QWidget* parent) {
    auto* widget = new BPrivate::ViewWidget(parent, BMessenger(this));
    if (m_Flags & B_NAVIGABLE) {
        widget->setFocusPolicy(Qt::TabFocus);
    }
    return widget;
}

void BView::ViewColorChanged(QWidget*, rgb_color) {}

std::vector<BView*> BView::Tree() {
    std::vector<BView*> tree{this};
    for (size_t i = 0; i < tree.size(); i++) {
        const std::vector<BView*>& children = tree[i]->m_Children;
        tree.insert(tree.end(), children.begin(), children.end());
    }
    return tree;
}

// The hooks run on a list taken before the first of them, so that a view
// that adds children in AttachedToWindow does not attach them twice.
void BView::AttachTree(BWindow* window) {
    const std::vector<BView*> tree = Tree();
    for (BView* view : tree) {
        view->m_Window = window;
        window->AddHandler(view);
        view->SetNextHandler(view->m_Parent != nullptr ? static_cast<BHandler*>(view->m_Parent)
                                                       : window);
    }
    InterfaceThread::Call([&] {
        QWidget* parent = m_Parent != nullptr ? m_Parent->m_Widget : window->m_State->widget;
        if (parent != nullptr) {
            CreateWidgets(parent);
        }
    });
    for (BView* view : tree) {
        view->AttachedToWindow();
    }
    for (BView* view : tree) {
        view->Invalidate();
    }
}

void BView::DetachTree() {
    const std::vector<BView*> tree = Tree();
    for (BView* view : tree) {
        view->DetachedFromWindow();
    }
    ReleaseWidgets();
    BWindow* window = m_Window;
    for (BView* view : tree) {
        if (window->m_Focus == view) {
            window->m_Focus = nullptr;
        }
        window->RemoveHandler(view);
        view->m_Window = nullptr;
        view->m_State->pending = QRegion();
    }
}

void BView::CreateWidgets(QWidget* parent) {
    m_Widget = CreateWidget(parent);
    m_State->showsImage = dynamic_cast<BPrivate::ViewWidget*>(m_Widget) != nullptr;
    if (m_Widget == nullptr) {
        return;
    }
    if (m_Widget->parentWidget() != parent) {
        m_Widget->setParent(parent);
    }
    m_Widget->setProperty(BPrivate::kViewProperty, QVariant::fromValue(static_cast<void*>(this)));
    m_Widget->setGeometry(ToQRect(m_Frame));
    m_Widget->setVisible(!m_Hidden);
    for (BView* child : m_Children) {
        child->CreateWidgets(m_Widget);
    }
}

// Deleting a widget deletes its children's widgets with it.
void BView::ReleaseWidgets() {
    if (m_Widget == nullptr) {
        return;
    }
    const std::vector<BView*> tree = Tree();
    InterfaceThread::Call([&] {
        delete m_Widget;
        for (BView* view : tree) {
            view->m_Widget = nullptr;
        }
    });
}

void BView::SetFrame(BRect frame) {
    const BRect old = m_Frame;
    if (frame == old) {
        return;
    }
    m_Frame = frame;
    const QRect geometry = ToQRect(frame);
    UpdateWidget([geometry](QWidget* widget) { widget->setGeometry(geometry); });
    const float dx = frame.Width() - old.Width();
    const float dy = frame.Height() - old.Height();
    if (dx != 0 || dy != 0) {
        FollowSize(dx, dy);
    }
    if (m_Window != nullptr && (m_Flags & B_FRAME_EVENTS) && frame.LeftTop() != old.LeftTop()) {
        FrameMoved(frame.LeftTop());
    }
}

// The children follow by their resizing modes; then the view hears of it and
// redraws all of itself, or only what the larger size shows anew.
void BView::FollowSize(float dx, float dy) {
    for (BView* child : std::vector<BView*>(m_Children)) {
        child->SetFrame(BPrivate::FollowParent(child->m_Frame, child->m_ResizingMode, dx, dy));
    }
    if (m_Window == nullptr) {
        return;
    }
    if (m_Flags & B_FRAME_EVENTS) {
        FrameResized(m_Frame.Width(), m_Frame.Height());
    }
    const QRect bounds = ToQRect(Bounds());
    if (m_Flags & B_FULL_UPDATE_ON_RESIZE) {
        InvalidateRegion(bounds);
    } else {
        const BRect old(0, 0, m_Frame.Width() - dx, m_Frame.Height() - dy);
        InvalidateRegion(QRegion(bounds) - QRegion(ToQRect(old)));
    }
}

void BView::UpdateWidget(const std::function<void(QWidget*)>& change) {
    if (m_Widget == nullptr) {
        return;
    }
    InterfaceThread::Call([&] {
        if (m_Widget != nullptr) {
            change(m_Widget);
        }
    });
}

void BView::InvalidateRegion(const QRegion& region) {
    if (m_Window == nullptr || region.isEmpty()) {
        return;
    }
    m_State->pending += region & ToQRect(Bounds());
    m_Window->QueueUpdate();
}

bool BView::Paint(QRegion* painted) {
    BPrivate::ViewState& state = *m_State;
    const QRegion pending = state.pending;
    state.pending = QRegion();
    if (!state.showsImage || m_Hidden) {
        return false;
    }
    const QRect bounds = ToQRect(Bounds());
    if (bounds.isEmpty()) {
        return false;
    }
    if (state.image.size() != bounds.size()) {
        ResizeImage(bounds.width(), bounds.height());
    }
    *painted = pending & bounds;
    if (painted->isEmpty()) {
        return false;
    }
    QPainter painter(&state.image);
    painter.setClipRegion(*painted);
    if (m_ViewColor != B_TRANSPARENT_COLOR) {
        QColor colour = ToQColor(m_ViewColor);
        colour.setAlpha(255);
        painter.fillRect(painted->boundingRect(), colour);
    }
    if (m_Flags & B_WILL_DRAW) {
        m_Painter = &painter;
        Draw(ToBRect(painted->boundingRect()));
        EndPicture();
        m_Painter = nullptr;
    }
    return true;
}

// The new image keeps what the old one showed; the rest is transparent until
// Draw paints it.
void BView::ResizeImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(BPrivate::FontMeasure::kDotsPerMeter);
    image.setDotsPerMeterY(BPrivate::FontMeasure::kDotsPerMeter);
    image.fill(Qt::transparent);
    if (!m_State->image.isNull()) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, m_State->image);
    }
    m_State->image = image;
}

void BView::DeliverKeyDown(BMessage* message) {
    const char* bytes = nullptr;
    if (message->FindString("bytes", &bytes) == B_OK) {
        KeyDown(bytes, int32(std::strlen(bytes)));
    }
}

void BView::DeliverMouseDown(BMessage* message) {
    BPoint where;
    if (message->FindPoint("where", &where) == B_OK) {
        MouseDown(where);
    }
}

// B_OP_COPY draws the high colour as it is, opaque; B_OP_OVER blends it by
// its alpha. Shapes are drawn without antialiasing, so that their edges fall
// on whole pixels.
QPainter* BView::ShapePainter(bool filled) {
    if (m_Painter == nullptr) {
        return nullptr;
    }
    QColor colour = ToQColor(m_HighColor);
    if (m_DrawingMode == B_OP_COPY) {
        colour.setAlpha(255);
    }
    m_Painter->setRenderHint(QPainter::Antialiasing, false);
    m_Painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_Painter->setPen(QPen(colour, 0));
    m_Painter->setBrush(filled ? QBrush(colour) : QBrush(Qt::NoBrush));
    return m_Painter;
}

// In B_OP_COPY the string's box is filled with the low colour first; in
// B_OP_OVER what lies between the letters stays.
void BView::DrawText(const char* string, BPoint where, float width) {
    QPainter* painter = ShapePainter(true);
    if (painter == nullptr) {
        return;
    }
    painter->save();
    painter->translate(where.x, where.y);
    // Qt turns clockwise on a screen whose y axis points down.
    painter->rotate(-m_Font.Rotation());
    if (m_DrawingMode == B_OP_COPY) {
        const font_height height = BPrivate::FontMeasure::Height(m_Font);
        QColor low = ToQColor(m_LowColor);
        low.setAlpha(255);
        painter->fillRect(QRectF(0, -height.ascent, width, height.ascent + height.descent), low);
    }
    painter->setFont(BPrivate::FontMeasure::QtFont(m_Font));
    painter->drawText(QPointF(0, 0), QString::fromUtf8(string));
    painter->restore();
}
