// BWindow: a window on the screen with a looper thread of its own. Its
// views' hooks run in that thread; the window's Qt widget lives on the
// interface thread. A window is made hidden; Show shows it (and starts its
// thread the first time). Quit closes it and deletes it, as a looper does.
//
// Closing the window from the desktop posts B_QUIT_REQUESTED to the window,
// so QuitRequested decides. Pulses reach each view with B_PULSE_NEEDED at the
// window's pulse rate (500,000 microseconds unless set).
#pragma once

#include "InterfaceDefs.h"
#include "Rect.h"

#include <Looper.h>
#include <String.h>

#include <memory>

class BView;

namespace BPrivate {
class PulseTimer;
class ViewAccess;
class WindowAccess;
struct WindowState;
} // namespace BPrivate

class BWindow : public BLooper {
public:
    // frame is the content area in screen coordinates.
    BWindow(BRect frame, const char* title, window_type type, uint32 flags,
            uint32 workspace = B_CURRENT_WORKSPACE);
    ~BWindow() override;

    // B_OK when the window's widget could be made.
    status_t InitCheck() const;

    void Show();
    void Hide();
    bool IsHidden() const;
    void Minimize(bool minimize);
    bool IsMinimized() const;
    void SetTitle(const char* title);
    const char* Title() const { return m_Title.String(); }

    // The window's views are children of its top view, which fills it.
    void AddChild(BView* child);
    bool RemoveChild(BView* child);
    int32 CountChildren() const;
    BView* ChildAt(int32 index) const;
    BView* FindView(const char* name) const;
    BView* CurrentFocus() const { return m_Focus; }

    BRect Bounds() const; // of the content area, at (0, 0)
    BRect Frame() const;  // of the content area, on the screen
    void MoveTo(BPoint where);
    void ResizeTo(float width, float height);
    // Called (in the window's thread) after the user or ResizeTo changed the
    // size, once the views have followed.
    virtual void FrameResized(float newWidth, float newHeight);

    void SetPulseRate(bigtime_t rate);
    bigtime_t PulseRate() const { return m_PulseRate; }

    thread_id Run() override;
    void Quit() override;
    void DispatchMessage(BMessage* message, BHandler* handler) override;
    void MessageReceived(BMessage* message) override;

private:
    friend class BView;
    friend class BPrivate::ViewAccess;
    friend class BPrivate::WindowAccess;

    // Asks for a kDrawUpdates message unless one waits already.
    void QueueUpdate();
    // Paints every view's pending region and shows the images.
    void DrawUpdates();
    // The views follow the size that the Qt window has now.
    void FollowWidgetSize();
    // The focus view becomes the one whose widget has Qt's focus.
    void FollowQtFocus();
    void PulseViews();

    BString m_Title;
    BView* m_TopView = nullptr;
    BView* m_Focus = nullptr;
    bigtime_t m_PulseRate = 500000;
    std::unique_ptr<BPrivate::PulseTimer> m_PulseTimer;
    std::unique_ptr<BPrivate::WindowState> m_State;
};
