// BWindow with its views on the offscreen platform: the widgets that show
// the views, the hooks that attaching calls, a control's own widget, showing,
// hiding, minimizing, titles, and quitting from the desktop and from code.
#include "ViewTestSupport.h"

#include <ViewAccess.h>
#include <WindowAccess.h>

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using BPrivate::InterfaceThread;
using BPrivate::ViewAccess;
using BPrivate::WindowAccess;
using namespace view_test;

namespace {

// A control-like view that gives a Qt widget of its own.
class ButtonView : public BView {
public:
    // The flags are 0 because the view draws nothing itself; the widget from CreateWidget shows
    // the button.
    explicit ButtonView(BRect frame) : BView(frame, "button", B_FOLLOW_LEFT | B_FOLLOW_TOP, 0) {}

protected:
    // Passing parent on makes the button a Qt child of the widget it is given, so it sits inside
    // the window's own widget tree and Qt deletes it together with that parent.
    QWidget* CreateWidget(QWidget* parent) override { return new QPushButton("Press", parent); }
};

// Records its AttachedToWindow and DetachedFromWindow with the window it
// was in.
class AttachView : public BView {
public:
    AttachView(BRect frame, const char* name, messaging_test::Recorder* recorder)
        : BView(frame, name, B_FOLLOW_LEFT | B_FOLLOW_TOP, 0), m_Recorder(recorder) {}

    // Window() is read inside the hook, so the text ends in " in" only if the view already knows
    // its window when the hook runs.
    void AttachedToWindow() override {
        m_Recorder->Add(std::string("attached ") + Name() + (Window() != nullptr ? " in" : ""));
    }
    void DetachedFromWindow() override { m_Recorder->Add(std::string("detached ") + Name()); }

private:
    // Not owned. The recorder must outlive the view, so a test declares it before the window that
    // holds the view.
    messaging_test::Recorder* m_Recorder;
};

} // namespace

TEST(WindowTest, ShowsItsViewsAsWidgetsAtTheirFrames) {
    TestWindow window(BRect(50, 60, 349, 259));
    auto* outer = new BView(BRect(10, 20, 109, 79), "outer", B_FOLLOW_LEFT | B_FOLLOW_TOP, 0);
    auto* inner = new BView(BRect(5, 5, 24, 14), "inner", B_FOLLOW_LEFT | B_FOLLOW_TOP, 0);
    // The child joins its parent before either is in a window, so the single AddChild below has to
    // give widgets to the whole subtree.
    outer->AddChild(inner);
    window.Locked([&](BWindow* w) { w->AddChild(outer); });
    window.Show();

    // Qt widgets may only be touched on the interface thread, hence Call. A failing ASSERT leaves
    // just the lambda, so the checks under the window's lock still run.
    InterfaceThread::Call([&] {
        QWidget* top = WindowAccess::Widget(window.Get());
        ASSERT_NE(top, nullptr);
        EXPECT_TRUE(top->isVisible());
        // BRect edges are inclusive: 50 to 349 is 300 pixels wide and 60 to 259 is 200 high. The
        // view frames below convert to QRect in the same way.
        EXPECT_EQ(top->size(), QSize(300, 200));
        QWidget* outerWidget = ViewAccess::Widget(outer);
        ASSERT_NE(outerWidget, nullptr);
        EXPECT_EQ(outerWidget->geometry(), QRect(10, 20, 100, 60));
        QWidget* innerWidget = ViewAccess::Widget(inner);
        ASSERT_NE(innerWidget, nullptr);
        EXPECT_EQ(innerWidget->parentWidget(), outerWidget);
        // The geometry is relative to the outer widget, so the inner view keeps its own 5,5
        // without the outer view's offset.
        EXPECT_EQ(innerWidget->geometry(), QRect(5, 5, 20, 10));
        EXPECT_TRUE(innerWidget->isVisible());
    });
    window.Locked([&](BWindow* w) {
        EXPECT_EQ(w->Bounds(), BRect(0, 0, 299, 199));
        EXPECT_EQ(w->FindView("inner"), inner);
        EXPECT_EQ(w->CountChildren(), 1);
        EXPECT_EQ(w->ChildAt(0), outer);
        EXPECT_EQ(inner->Window(), w);
        EXPECT_EQ(inner->Looper(), w);
        EXPECT_EQ(inner->NextHandler(), outer);
        // The offsets add up: point 1,2 plus the view's 10,20 plus the window's 50,60 gives 61,82.
        EXPECT_EQ(outer->ConvertToScreen(BPoint(1, 2)), BPoint(61, 82));
    });
}

TEST(WindowTest, AttachingCallsTheHooksOnceAndRemovingTakesTheWidgets) {
    messaging_test::Recorder recorder;
    TestWindow window(BRect(0, 0, 199, 99));
    auto* parent = new AttachView(BRect(0, 0, 99, 49), "parent", &recorder);
    parent->AddChild(new AttachView(BRect(0, 0, 9, 9), "child", &recorder));
    EXPECT_TRUE(recorder.Events().empty()) << "not in a window yet";
    // The window is shown before the views are added, so this covers attaching to a window that is
    // already on screen.
    window.Show();
    window.Locked([&](BWindow* w) { w->AddChild(parent); });
    // The parent is attached before its child, and both already see the window.
    EXPECT_EQ(recorder.Events(),
              (std::vector<std::string>{"attached parent in", "attached child in"}));

    window.Locked([&](BWindow* w) {
        // The focus goes to the child while the parent is removed, so the window has to drop a
        // focus that lies deeper in the removed subtree.
        parent->ChildAt(0)->MakeFocus(true);
        EXPECT_TRUE(w->RemoveChild(parent));
        EXPECT_EQ(w->CurrentFocus(), nullptr) << "the focus left with the view";
        EXPECT_EQ(parent->Window(), nullptr);
        EXPECT_EQ(parent->ChildAt(0)->Looper(), nullptr);
        // The parent is no longer a child of the window, so a second removal reports false and
        // calls no further hooks.
        EXPECT_FALSE(w->RemoveChild(parent));
    });
    InterfaceThread::Call([&] { EXPECT_EQ(ViewAccess::Widget(parent), nullptr); });
    // Two attached and two detached events. Only the count is checked, so the order of the
    // detaching is left open.
    EXPECT_EQ(recorder.Events().size(), 4u);
    // A removed view belongs to the caller again. The window will not delete it, and its child
    // goes with it.
    delete parent;
}

TEST(WindowTest, AControlGivesItsOwnWidget) {
    TestWindow window(BRect(0, 0, 199, 99));
    auto* button = new ButtonView(BRect(10, 10, 89, 39));
    window.Locked([&](BWindow* w) { w->AddChild(button); });
    window.Show();
    InterfaceThread::Call([&] {
        // The cast gives null for a missing widget as well as for one of another class, so the
        // next check covers both.
        auto* widget = qobject_cast<QPushButton*>(ViewAccess::Widget(button));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->text(), "Press");
        EXPECT_EQ(widget->geometry(), QRect(10, 10, 80, 30));
        EXPECT_EQ(widget->window(), WindowAccess::Widget(window.Get()));
    });
}

// As a server's window does: minimized when made, then shown.
TEST(WindowTest, AWindowMinimizedBeforeShowAppearsMinimized) {
    TestWindow window(BRect(0, 0, 199, 99));
    window.Locked([](BWindow* w) {
        w->Minimize(true);
        EXPECT_TRUE(w->IsMinimized());
        EXPECT_TRUE(w->IsHidden());
    });
    // The widget exists before Show, but minimizing alone does not make it visible.
    InterfaceThread::Call([&] { EXPECT_FALSE(WindowAccess::Widget(window.Get())->isVisible()); });
    window.Show();
    window.Locked([](BWindow* w) { EXPECT_TRUE(w->IsMinimized()); });
    // Qt counts a minimized window as visible, so this holds although the window is still
    // minimized.
    InterfaceThread::Call([&] { EXPECT_TRUE(WindowAccess::Widget(window.Get())->isVisible()); });
}

TEST(WindowTest, HidesMinimizesAndRetitles) {
    TestWindow window(BRect(0, 0, 199, 99));
    window.Show();
    window.Locked([&](BWindow* w) {
        EXPECT_FALSE(w->IsHidden());
        w->SetTitle("Renamed");
        EXPECT_STREQ(w->Title(), "Renamed");
        w->Minimize(true);
        EXPECT_TRUE(w->IsMinimized());
        w->Minimize(false);
        EXPECT_FALSE(w->IsMinimized());
        w->Hide();
        EXPECT_TRUE(w->IsHidden());
    });
    // The window's own state was checked under its lock; here the same title and hidden state must
    // have reached the Qt widget.
    InterfaceThread::Call([&] {
        QWidget* widget = WindowAccess::Widget(window.Get());
        EXPECT_EQ(widget->windowTitle(), "Renamed");
        EXPECT_FALSE(widget->isVisible());
    });
}

// Closing from the desktop asks QuitRequested in the window's thread; a
// refusal keeps the window, an agreement deletes it.
TEST(WindowTest, ClosingFromTheDesktopAsksQuitRequested) {
    messaging_test::Recorder recorder;
    bool agree = false;
    // Not held in a TestWindow, whose destructor would lock and quit a window that has already
    // deleted itself after agreeing.
    auto* window = new QuitWindow(BRect(0, 0, 199, 99), &recorder, &agree);
    // The messenger tells whether the window still exists without using the pointer, which dangles
    // once the window is deleted.
    const BMessenger messenger(window);
    window->Show();
    InterfaceThread::Call([&] { WindowAccess::Widget(window)->close(); });
    // The question is put in the window's thread, so it may be recorded only after close() has
    // returned.
    ASSERT_TRUE(recorder.WaitForCount(1));
    EXPECT_TRUE(messenger.IsValid());

    // agree is a plain bool that QuitRequested reads in the window's thread; changing it under the
    // window's lock keeps the two from racing.
    window->Lock();
    agree = true;
    window->Unlock();
    InterfaceThread::Call([&] { WindowAccess::Widget(window)->close(); });
    // Three events in total: the refused question, the agreed one, and "deleted" from the
    // destructor.
    ASSERT_TRUE(recorder.WaitForCount(3));
    // "deleted" is recorded in QuitWindow's destructor, before that of BWindow has run, so the
    // messenger may stay valid a moment longer and has to be polled.
    EXPECT_TRUE(messaging_test::WaitUntil([&] { return !messenger.IsValid(); }));
    EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"asked", "asked", "deleted"}));
}
