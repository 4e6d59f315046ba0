// BView: a rectangle of a window that draws itself and takes the user's
// input. Views nest: each has a frame in its parent's coordinates, bounds in
// its own, and a resizing mode that says which of the parent's edges it
// follows. Every hook (Draw, KeyDown, MouseDown, MessageReceived, Pulse,
// FrameResized, MakeFocus, AttachedToWindow) runs in the window's thread
// with the window locked, never on the interface thread.
//
// How a view reaches the screen: each view is shown by one Qt widget on the
// interface thread. A plain view's widget shows an image that the window's
// thread paints: Invalidate marks a region, the window then calls Draw with a
// painter on the view's image (clipped to the region, filled first with the
// view colour unless it is B_TRANSPARENT_COLOR) and hands the image to the
// widget. Controls give a Qt widget of their own (CreateWidget); Qt draws
// them. Input the widgets receive (keys, clicks, the wheel, drops, focus,
// resizes, control changes) is posted to the window as messages, so the
// interface thread never waits for the window.
//
// Drawing calls (FillRect, DrawString, ...) paint only inside Draw, or into
// a picture between BeginPicture and EndPicture; elsewhere they do nothing.
#pragma once

#include "Font.h"
#include "GraphicsDefs.h"
#include "InterfaceDefs.h"
#include "Rect.h"

#include <Handler.h>

#include <functional>
#include <memory>
#include <vector>

class BPicture;
class BWindow;
class QPainter;
class QRegion;
class QWidget;

namespace BPrivate {
class ViewAccess;
struct ViewState;
} // namespace BPrivate

class BView : public BHandler {
public:
    BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
    ~BView() override; // deletes the children

    // Hooks.
    virtual void AttachedToWindow();
    virtual void DetachedFromWindow();
    // updateRect is in the view's coordinates; drawing is clipped to it.
    virtual void Draw(BRect updateRect);
    virtual void FrameMoved(BPoint newPosition);                // with B_FRAME_EVENTS
    virtual void FrameResized(float newWidth, float newHeight); // with B_FRAME_EVENTS
    virtual void Pulse();                                       // with B_PULSE_NEEDED
    // bytes is the key's UTF-8 text, or one of the key codes of
    // InterfaceDefs.h for keys without one. The default passes B_KEY_DOWN to
    // the parent, so that the window sees keys no view takes.
    virtual void KeyDown(const char* bytes, int32 numBytes);
    virtual void MouseDown(BPoint where); // view coordinates
    // Takes (or gives up) the keyboard focus of its window. A view that
    // takes it makes the window call MakeFocus(false) on the one that had it.
    virtual void MakeFocus(bool focus = true);
    // The size the view would like; the default is its current size.
    virtual void GetPreferredSize(float* width, float* height);
    virtual void ResizeToPreferred();
    // B_SIMPLE_DATA, B_MOUSE_WHEEL_CHANGED and B_KEY_DOWN arrive here too;
    // the default passes anything it does not know to the next handler (the
    // parent view, then the window).
    void MessageReceived(BMessage* message) override;

    // The view tree.
    void AddChild(BView* child); // calls the child's AttachedToWindow when in a window
    bool RemoveChild(BView* child);
    int32 CountChildren() const;
    BView* ChildAt(int32 index) const;
    BView* Parent() const { return m_Parent; }
    BWindow* Window() const { return m_Window; }
    BView* FindView(const char* name) const; // this view or a descendant

    // Geometry.
    BRect Frame() const { return m_Frame; } // in the parent's coordinates
    BRect Bounds() const;                   // (0, 0, width, height)
    void MoveTo(BPoint where);
    void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
    void MoveBy(float dx, float dy);
    void ResizeTo(float width, float height);
    void ResizeBy(float dx, float dy);
    uint32 ResizingMode() const { return m_ResizingMode; }
    void SetResizingMode(uint32 mode) { m_ResizingMode = mode; }
    uint32 Flags() const { return m_Flags; }
    void SetFlags(uint32 flags) { m_Flags = flags; }
    void ConvertToScreen(BPoint* point) const;
    BPoint ConvertToScreen(BPoint point) const;
    void ConvertFromScreen(BPoint* point) const;
    BPoint ConvertFromScreen(BPoint point) const;

    bool IsFocus() const;
    void Show();
    void Hide();
    bool IsHidden() const { return m_Hidden; }

    // Colours and drawing state.
    void SetViewColor(rgb_color colour);
    void SetViewColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255) {
        SetViewColor(rgb_color{red, green, blue, alpha});
    }
    rgb_color ViewColor() const { return m_ViewColor; }
    void SetHighColor(rgb_color colour) { m_HighColor = colour; }
    void SetHighColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255) {
        SetHighColor(rgb_color{red, green, blue, alpha});
    }
    rgb_color HighColor() const { return m_HighColor; }
    void SetLowColor(rgb_color colour) { m_LowColor = colour; }
    void SetLowColor(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255) {
        SetLowColor(rgb_color{red, green, blue, alpha});
    }
    rgb_color LowColor() const { return m_LowColor; }
    void SetDrawingMode(drawing_mode mode) { m_DrawingMode = mode; }
    drawing_mode DrawingMode() const { return m_DrawingMode; }
    // Copies the properties of font that mask names (B_FONT_ALL: all).
    void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
    void GetFont(BFont* font) const;
    float StringWidth(const char* string) const;
    void GetFontHeight(font_height* height) const;

    // Drawing, in the high colour and the drawing mode.
    void FillRect(BRect rect);
    void FillPolygon(const BPoint* points, int32 count);
    void StrokePolygon(const BPoint* points, int32 count, bool closed = true);
    void MovePenTo(BPoint where);
    BPoint PenLocation() const { return m_PenLocation; }
    // Draws with the baseline's start at the pen (or at where) in the view's
    // font, turned by its rotation, and moves the pen to the string's end.
    void DrawString(const char* string);
    void DrawString(const char* string, BPoint where);

    // Asks for Draw on the rectangle (the whole bounds without one).
    void Invalidate(BRect rect);
    void Invalidate();

    // Records the drawing calls made until EndPicture into picture.
    void BeginPicture(BPicture* picture);
    BPicture* EndPicture();

protected:
    // The widget that shows this view, made on the interface thread when the
    // view joins a window; the kit gives it the view's frame and shows or
    // hides it. The default is the kit's widget that shows what Draw paints
    // and passes input on to the window. Controls return a Qt widget of
    // their own, and their input becomes messages to the window as well.
    virtual QWidget* CreateWidget(QWidget* parent);
    // Called on the interface thread when the view colour changed, so that
    // a widget of a control's own can follow it.
    virtual void ViewColorChanged(QWidget* widget, rgb_color colour);
    // The view's widget; null while the view is not in a window. Use it only
    // on the interface thread.
    QWidget* Widget() const { return m_Widget; }

private:
    friend class BWindow;
    friend class BPrivate::ViewAccess;

    // The view and its descendants, parents before children.
    std::vector<BView*> Tree();
    // Joining and leaving a window: handlers, widgets, the hooks.
    void AttachTree(BWindow* window);
    void DetachTree();
    void CreateWidgets(QWidget* parent); // on the interface thread
    void ReleaseWidgets();               // deletes the widgets of the tree
    void SetFrame(BRect frame);
    void FollowSize(float dx, float dy); // after the size changed by dx, dy
    void UpdateWidget(const std::function<void(QWidget*)>& change);
    void InvalidateRegion(const QRegion& region);
    // Paints what is pending into the image; false when nothing was.
    bool Paint(QRegion* painted);
    void ResizeImage(int width, int height);
    void DeliverKeyDown(BMessage* message);
    void DeliverMouseDown(BMessage* message);
    // Sets up the painter for a shape in the high colour; null outside Draw
    // and pictures.
    QPainter* ShapePainter(bool filled);
    void DrawText(const char* string, BPoint where, float width);

    BView* m_Parent = nullptr;
    BWindow* m_Window = nullptr;
    std::vector<BView*> m_Children;
    QWidget* m_Widget = nullptr;
    BRect m_Frame;
    uint32 m_ResizingMode;
    uint32 m_Flags;
    bool m_Hidden = false;
    rgb_color m_ViewColor = {255, 255, 255, 255};
    rgb_color m_HighColor = {0, 0, 0, 255};
    rgb_color m_LowColor = {255, 255, 255, 255};
    drawing_mode m_DrawingMode = B_OP_COPY;
    BFont m_Font;
    BPoint m_PenLocation;
    // The painter of the running Draw or of the picture being recorded.
    QPainter* m_Painter = nullptr;
    BPicture* m_Picture = nullptr;
    // What the window needs to paint and show the view: its image and the
    // region waiting for Draw.
    std::unique_ptr<BPrivate::ViewState> m_State;
};
