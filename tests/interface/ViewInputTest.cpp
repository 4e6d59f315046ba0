// The user's input as the views receive it: clicks, keys (text and key
// codes, passed up to the parent when a view does not take them), the wheel
// (to the view under the pointer, then up the handler chain to the window),
// files dropped from a file manager, the keyboard focus, and pulses.
#include "ViewTestSupport.h"

#include <AppDefs.h>
#include <Entry.h>
#include <InterfaceDefs.h>
#include <WindowAccess.h>

#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include <gtest/gtest.h>

using BPrivate::InterfaceThread;
using BPrivate::ViewAccess;
using BPrivate::WindowAccess;
using messaging_test::Recorder;
using namespace view_test;

namespace {

// A window with a parent view and a child inside it, both recording.
class InputTest : public testing::Test {
protected:
    InputTest()
        : m_Window(BRect(100, 100, 299, 199)),
          m_Parent(new RecordingView(BRect(0, 0, 199, 99), "parent", &m_Recorder)),
          m_Child(new RecordingView(BRect(20, 10, 69, 39), "child", &m_Recorder)) {
        m_Parent->AddChild(m_Child);
        m_Window.Locked([&](BWindow* window) { window->AddChild(m_Parent); });
        m_Window.Show();
    }

    // Runs action with the view's widget on the interface thread.
    void OnWidget(BView* view, const std::function<void(QWidget*)>& action) {
        InterfaceThread::Call([&] { action(ViewAccess::Widget(view)); });
    }
    std::vector<std::string> Wait(size_t count) {
        EXPECT_TRUE(m_Recorder.WaitForCount(count));
        return m_Recorder.Events();
    }

    Recorder m_Recorder;
    TestWindow m_Window;
    RecordingView* m_Parent;
    RecordingView* m_Child;
};

TEST_F(InputTest, AClickReachesMouseDownOfTheViewUnderIt) {
    OnWidget(m_Child,
             [](QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(7, 9)); });
    EXPECT_EQ(Wait(1), std::vector<std::string>{"child: down 7,9"});
}

// A key that the child passes on reaches the parent's KeyDown, in order.
TEST_F(InputTest, KeysArriveAsTextOrKeyCodesAndPassUpToTheParent) {
    const struct {
        Qt::Key key;
        QString text;
        std::string bytes;
    } cases[] = {
        {Qt::Key_A, "a", "a"},
        {Qt::Key_Up, "", std::string(1, char(B_UP_ARROW))},
        {Qt::Key_Down, "", std::string(1, char(B_DOWN_ARROW))},
        {Qt::Key_PageUp, "", std::string(1, char(B_PAGE_UP))},
        {Qt::Key_PageDown, "", std::string(1, char(B_PAGE_DOWN))},
        {Qt::Key_Escape, "", std::string(1, char(B_ESCAPE))},
        {Qt::Key_Return, "\r", std::string(1, char(B_ENTER))},
        {Qt::Key_unknown, QString::fromUtf8("é"), "é"},
    };
    std::vector<std::string> expected;
    OnWidget(m_Child, [&](QWidget* widget) {
        for (const auto& test : cases) {
            QKeyEvent press(QEvent::KeyPress, test.key, Qt::NoModifier, test.text);
            QApplication::sendEvent(widget, &press);
            expected.push_back("child: key " + test.bytes);
            expected.push_back("parent: key " + test.bytes);
        }
    });
    EXPECT_EQ(Wait(expected.size()), expected);
}

// Control is the shortcut key here, so it counts as Command as well.
TEST_F(InputTest, KeysCarryTheirModifiers) {
    OnWidget(m_Child, [](QWidget* widget) {
        QTest::keyClick(widget, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
    });
    const int32 expected = B_SHIFT_KEY | B_CONTROL_KEY | B_COMMAND_KEY;
    // The text is Qt's own, which QTest leaves in lower case.
    EXPECT_EQ(Wait(2).at(0), "child: key a modifiers " + std::to_string(expected));
}

TEST_F(InputTest, LoneModifiersSendNothing) {
    OnWidget(m_Child, [](QWidget* widget) {
        QTest::keyClick(widget, Qt::Key_Shift);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(1, 1));
    });
    EXPECT_EQ(Wait(1), std::vector<std::string>{"child: down 1,1"});
}

// Recorded by the window when a message comes to it at the end of the
// handler chain.
class WheelWindow : public BWindow {
public:
    WheelWindow(Recorder* recorder)
        : BWindow(BRect(0, 0, 199, 99), "Wheel", B_TITLED_WINDOW, 0), m_Recorder(recorder) {}
    void MessageReceived(BMessage* message) override {
        m_Recorder->Add("window: " + messaging_test::CodeText(message->what));
        BWindow::MessageReceived(message);
    }

private:
    Recorder* m_Recorder;
};

void TurnWheel(QWidget* widget, int notches) {
    QWheelEvent wheel(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(widget, &wheel);
}

// Scrolling up (the wheel turned away from the user) is negative. A plain
// view passes the message on to its parent, the top view, then the window.
TEST(ViewWheelTest, TheWheelGoesToTheViewUnderThePointerAndUpToTheWindow) {
    Recorder recorder;
    auto* window = new WheelWindow(&recorder);
    TestWindow test(BRect(), window);
    auto* parent = new RecordingView(BRect(0, 0, 99, 99), "parent", &recorder);
    auto* plain = new BView(BRect(0, 0, 49, 49), "plain", B_FOLLOW_NONE, B_WILL_DRAW);
    parent->AddChild(plain);
    test.Locked([&](BWindow* w) { w->AddChild(parent); });
    test.Show();
    InterfaceThread::Call([&] {
        TurnWheel(ViewAccess::Widget(plain), 1);
        TurnWheel(ViewAccess::Widget(plain), -2);
    });
    ASSERT_TRUE(recorder.WaitForCount(4));
    EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"parent: _MWC", "window: _MWC",
                                                           "parent: _MWC", "window: _MWC"}));
    const std::vector<BMessage> messages = parent->Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].GetFloat("be:wheel_delta_y", 0), -1.0f);
    EXPECT_EQ(messages[1].GetFloat("be:wheel_delta_y", 0), 2.0f);
}

// Local files become "refs"; a link to the web is left out. The drop point
// is on the screen.
TEST_F(InputTest, DroppedFilesArriveAsRefsWithTheScreenPoint) {
    bool accepted = false;
    OnWidget(m_Child, [&](QWidget* widget) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile("/tmp/one message"), QUrl("https://example.org/x"),
                      QUrl::fromLocalFile("/tmp/two")});
        // As a drag does: Qt hands the drop to the widget that took the drag.
        QDragEnterEvent enter(QPoint(3, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        QDropEvent drop(QPointF(3, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &drop);
        accepted = enter.isAccepted() && drop.isAccepted();
    });
    EXPECT_TRUE(accepted);
    // The child passes it on, as a view that takes no drops does.
    ASSERT_EQ(Wait(2), (std::vector<std::string>{"child: DATA", "parent: DATA"}));
    const BMessage drop = m_Child->Messages().at(0);
    entry_ref ref;
    ASSERT_EQ(drop.FindRef("refs", 0, &ref), B_OK);
    EXPECT_STREQ(ref.Path(), "/tmp/one message");
    ASSERT_EQ(drop.FindRef("refs", 1, &ref), B_OK);
    EXPECT_STREQ(ref.Path(), "/tmp/two");
    EXPECT_NE(drop.FindRef("refs", 2, &ref), B_OK);
    BPoint point;
    ASSERT_EQ(drop.FindPoint("_drop_point_", &point), B_OK);
    m_Window.Locked([&](BWindow*) { EXPECT_EQ(m_Child->ConvertFromScreen(point), BPoint(3, 4)); });
}

TEST_F(InputTest, ADropWithoutFilesIsRefused) {
    bool accepted = true;
    OnWidget(m_Child, [&](QWidget* widget) {
        QMimeData data;
        data.setText("just text");
        QDragEnterEvent enter(QPoint(3, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        accepted = enter.isAccepted();
    });
    EXPECT_FALSE(accepted);
}

// The view that had the focus hears MakeFocus(false) once, whether the focus
// moved in code or in Qt (the user tabbing or clicking a field).
TEST_F(InputTest, TheFocusMovesBetweenViewsWithoutLoops) {
    m_Window.Locked([&](BWindow* window) {
        m_Parent->MakeFocus(true);
        EXPECT_TRUE(m_Parent->IsFocus());
        EXPECT_EQ(window->CurrentFocus(), m_Parent);
        m_Child->MakeFocus(true);
        EXPECT_FALSE(m_Parent->IsFocus());
        EXPECT_EQ(window->CurrentFocus(), m_Child);
    });
    OnWidget(m_Child, [&](QWidget* widget) {
        EXPECT_EQ(WindowAccess::Widget(m_Window.Get())->focusWidget(), widget);
    });
    EXPECT_EQ(Wait(3), (std::vector<std::string>{"parent: focus on", "child: focus on",
                                                 "parent: focus off"}));

    OnWidget(m_Parent, [](QWidget* widget) { widget->setFocus(Qt::TabFocusReason); });
    const std::vector<std::string> moved = Wait(5);
    EXPECT_EQ(std::vector<std::string>(moved.begin() + 3, moved.end()),
              (std::vector<std::string>{"parent: focus on", "child: focus off"}));
    m_Window.Locked([&](BWindow* window) {
        EXPECT_EQ(window->CurrentFocus(), m_Parent);
        m_Parent->MakeFocus(false);
        EXPECT_EQ(window->CurrentFocus(), nullptr);
    });
    OnWidget(m_Parent, [&](QWidget*) {
        QWidget* top = WindowAccess::Widget(m_Window.Get());
        EXPECT_EQ(top->focusWidget(), top) << "Qt must not hand the focus on by itself";
    });
}

TEST(ViewPulseTest, PulsesReachTheViewsThatNeedThem) {
    Recorder recorder;
    TestWindow window(BRect(0, 0, 99, 99));
    window.Locked([&](BWindow* w) {
        EXPECT_EQ(w->PulseRate(), 500000);
        w->SetPulseRate(10000);
        w->AddChild(new RecordingView(BRect(0, 0, 9, 9), "pulsed", &recorder, B_PULSE_NEEDED));
        w->AddChild(new RecordingView(BRect(10, 0, 19, 9), "quiet", &recorder, 0));
    });
    window.Show();
    ASSERT_TRUE(recorder.WaitForCount(3));
    for (const std::string& event : recorder.Events()) {
        EXPECT_EQ(event, "pulsed: pulse");
    }
}

} // namespace
