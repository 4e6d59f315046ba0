// The controls driven as a person would: clicks and typing on their Qt
// widgets reach the target as the control's message with "when" and
// "source", the control's value follows, programmatic changes show on the
// widget without invoking, and preferred sizes come from Qt.
#include "InterfaceTestSupport.h"
#include "ViewTestSupport.h"

#include <Button.h>
#include <CheckBox.h>
#include <RadioButton.h>
#include <StringView.h>
#include <TextControl.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using BPrivate::InterfaceThread;
using BPrivate::ViewAccess;
using interface_test::Inbox;
using view_test::TestWindow;

namespace {

constexpr uint32 kPressed = 0x50727373; // 'Prss'
// Must differ from kPressed, or Received could take a control's message for its marker.
constexpr uint32 kMarker = 0x4d41524b;  // 'MARK'

// Gives each test a shown window and an inbox that collects what the controls send. Actions on Qt
// widgets go through OnWidget to the interface thread, while control state is mostly read under
// the window's lock through Locked.
class ControlTest : public testing::Test {
protected:
    ControlTest() { m_Window.Show(); }
    // The destructor's body runs before the members are destroyed, so the inbox is closed while
    // m_Window still exists.
    ~ControlTest() override { m_Inbox->Close(); }

    // Adds the control to the window with the inbox as its target.
    template <typename Control> Control* Add(Control* control) {
        // The target is set before the control joins the window, so no click can reach it while it
        // would still invoke the window instead.
        control->SetTarget(m_Target);
        m_Window.Locked([control](BWindow* window) { window->AddChild(control); });
        return control;
    }
    // Runs the action on the interface thread, where Qt widgets must be used, and looks the widget
    // up there too. Tests read locals the action filled right afterwards, so this relies on Call
    // returning only when the action is done.
    void OnWidget(BView* view, const std::function<void(QWidget*)>& action) {
        InterfaceThread::Call([&] { action(ViewAccess::Widget(view)); });
    }
    void Click(BView* view) {
        OnWidget(view, [](QWidget* widget) {
            // Check boxes and radio buttons have their mark at the left, and Qt may ignore a click
            // beyond the label of a wide one. The point is therefore 8 pixels from the left edge
            // at half the height: (8, 10) for a box 20 pixels high.
            QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
        });
    }
    int32 ValueOf(BControl* control) {
        // Neither B_CONTROL_OFF nor B_CONTROL_ON, so a value that was never read cannot pass for a
        // real one.
        int32 value = -1;
        m_Window.Locked([&](BWindow*) { value = control->Value(); });
        return value;
    }
    // Everything that reached the inbox through the actions so far: the
    // window handles what the widgets posted, then a marker follows.
    std::vector<BMessage> Received() {
        EXPECT_TRUE(m_Window.Drawn());
        // Sent only after Drawn, so that it queues up behind the controls' messages. The marker is
        // not part of the result: tests expect an empty list when nothing was invoked.
        m_Target.SendMessage(kMarker);
        return m_Inbox->WaitForCode(kMarker);
    }

    // BRect includes both edges, so this window is 400 wide and 200 high. The controls' rectangles
    // count the same way.
    TestWindow m_Window{BRect(100, 100, 499, 299)};
    // Declared before m_Target, which is built from this pointer; members are initialized in the
    // order of their declaration.
    Inbox* m_Inbox = new Inbox;
    BMessenger m_Target{m_Inbox};
};

// Checks the code, the time and the sender of one message. The source is only compared as an
// address, never dereferenced, so it must be the very control that was clicked.
void ExpectInvokedBy(const BMessage& message, const BControl* control) {
    EXPECT_EQ(message.what, kPressed);
    // Starts at 0 so that the check for a positive time also fails when the field is missing.
    int64 when = 0;
    EXPECT_EQ(message.FindInt64("when", &when), B_OK);
    EXPECT_GT(when, 0);
    void* source = nullptr;
    EXPECT_EQ(message.FindPointer("source", &source), B_OK);
    EXPECT_EQ(source, control);
}

TEST_F(ControlTest, AClickOnEachControlReachesItsTargetWithItsNewValue) {
    auto* button =
        Add(new BButton(BRect(10, 10, 109, 39), "button", "Press", new BMessage(kPressed)));
    auto* box = Add(new BCheckBox(BRect(10, 50, 209, 69), "box", "Tick", new BMessage(kPressed)));
    const struct {
        BControl* control;
        // The value expected after the click. A button stays at 0, while the box toggles, so its
        // two rows depend on their order: off to on, then on to off.
        int32 value;
    } clicks[] = {{button, 0}, {box, B_CONTROL_ON}, {box, B_CONTROL_OFF}};
    for (const auto& click : clicks) {
        Click(click.control);
        const std::vector<BMessage> received = m_Inbox->WaitFor(m_Inbox->WaitFor(0).size() + 1);
        ASSERT_FALSE(received.empty());
        // The inbox keeps the messages of earlier clicks, so the newest one is at the back.
        ExpectInvokedBy(received.back(), click.control);
        EXPECT_EQ(ValueOf(click.control), click.value) << click.control->Name();
    }
}

// The arrow buttons of a list must not take the focus from the list.
TEST_F(ControlTest, AClickedButtonLeavesTheFocusWhereItWas) {
    // A plain navigable view stands in for the list, since only its hold on the focus matters
    // here.
    auto* list = new BView(BRect(10, 50, 209, 149), "list", B_FOLLOW_LEFT | B_FOLLOW_TOP,
                           B_WILL_DRAW | B_NAVIGABLE);
    auto* button = Add(new BButton(BRect(10, 10, 109, 39), "button", "Up", new BMessage(kPressed)));
    m_Window.Locked([list](BWindow* window) {
        window->AddChild(list);
        // Comes after AddChild because the focus is kept by the window, which the view must belong
        // to first.
        list->MakeFocus(true);
    });
    Click(button);
    // Proves that the click really landed. Without this a click that missed the button would also
    // leave the focus alone, and the test would pass for nothing.
    ASSERT_EQ(Received().size(), 1u);
    m_Window.Locked([list](BWindow* window) { EXPECT_EQ(window->CurrentFocus(), list); });
}

// A text field, unlike a button, takes the focus when clicked, or nobody
// could type into it with the mouse.
TEST_F(ControlTest, AClickedTextFieldTakesTheFocus) {
    auto* control = Add(new BTextControl(BRect(10, 10, 309, 39), "text", "Purge Age:", "12345678",
                                         new BMessage(kPressed)));
    OnWidget(control, [](QWidget* widget) {
        auto* field = widget->findChild<QLineEdit*>("field");
        // The policy is a set of bits, so each way of taking the focus is tested on its own. No
        // click is simulated here.
        EXPECT_TRUE(field->focusPolicy() & Qt::ClickFocus);
        EXPECT_TRUE(field->focusPolicy() & Qt::TabFocus);
    });
    // These flags leave out B_NAVIGABLE, so the field only displays its text and must refuse the
    // focus from both mouse and keyboard.
    auto* label = Add(new BTextControl(BRect(10, 50, 309, 79), "total", "Total:", "1", nullptr,
                                       B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW));
    OnWidget(label, [](QWidget* widget) {
        EXPECT_EQ(widget->findChild<QLineEdit*>("field")->focusPolicy(), Qt::NoFocus);
    });
}

TEST_F(ControlTest, ARadioButtonClickedTurnsItsSiblingsOff) {
    auto* first =
        Add(new BRadioButton(BRect(10, 10, 209, 29), "first", "First", new BMessage(kPressed)));
    auto* second =
        Add(new BRadioButton(BRect(10, 40, 209, 59), "second", "Second", new BMessage(kPressed)));
    Click(first);
    Click(second);
    // Clicking the button that is already on must invoke again but leave it on, unlike a check
    // box, which would toggle.
    Click(second);
    const std::vector<BMessage> received = m_Inbox->WaitFor(3);
    ASSERT_EQ(received.size(), 3u);
    // The three messages are first, second, second; index 1 is the click that moved the choice.
    ExpectInvokedBy(received[1], second);
    EXPECT_EQ(ValueOf(first), B_CONTROL_OFF);
    EXPECT_EQ(ValueOf(second), B_CONTROL_ON);
    // Both start as the opposite of what is expected, so the checks fail if the widgets are never
    // read. The widgets are checked besides the values because the two could disagree.
    bool firstChecked = true;
    bool secondChecked = false;
    InterfaceThread::Call([&] {
        firstChecked = static_cast<QAbstractButton*>(ViewAccess::Widget(first))->isChecked();
        secondChecked = static_cast<QAbstractButton*>(ViewAccess::Widget(second))->isChecked();
    });
    EXPECT_FALSE(firstChecked);
    EXPECT_TRUE(secondChecked);
}

// Without a target of its own a control invokes its window.
class InboxWindow : public BWindow {
public:
    // The inbox is borrowed: the test that made it closes it after the window's scope has ended.
    explicit InboxWindow(Inbox* inbox)
        : BWindow(BRect(100, 100, 299, 199), "Inbox", B_TITLED_WINDOW, 0), m_Inbox(inbox) {}
    void MessageReceived(BMessage* message) override {
        if (message->what == kPressed) {
            m_Inbox->PostMessage(message);
            return;
        }
        // Everything but the control's message must go on to BWindow, or the window would lose its
        // own handling of it.
        BWindow::MessageReceived(message);
    }

private:
    Inbox* m_Inbox;
};

TEST(ControlTargetTest, WithoutATargetTheWindowIsInvoked) {
    Inbox* inbox = new Inbox;
    {
        // The inner scope ends this TestWindow before the inbox is closed, because the window
        // posts into that inbox.
        TestWindow window(BRect(), new InboxWindow(inbox));
        auto* button =
            new BButton(BRect(10, 10, 109, 39), "button", "Press", new BMessage(kPressed));
        // No SetTarget is called on the button, which is the point of the test. The window is
        // shown here because this test does without the fixture that would do it.
        window.Locked([button](BWindow* shown) {
            shown->AddChild(button);
            shown->Show();
        });
        InterfaceThread::Call([button] {
            QTest::mouseClick(ViewAccess::Widget(button), Qt::LeftButton, {}, QPoint(5, 5));
        });
        const std::vector<BMessage> received = inbox->WaitFor(1);
        ASSERT_EQ(received.size(), 1u);
        ExpectInvokedBy(received[0], button);
    }
    inbox->Close();
}

TEST_F(ControlTest, EnterInATextFieldInvokesWithTheTypedText) {
    auto* control = Add(new BTextControl(BRect(10, 10, 309, 39), "text", "Purge Age:", "12345678",
                                         new BMessage(kPressed)));
    OnWidget(control, [](QWidget* widget) {
        auto* field = widget->findChild<QLineEdit*>("field");
        // Selects the old text so that typing replaces it; otherwise the field could end up as
        // "1234567842 days".
        field->selectAll();
        QTest::keyClicks(field, "42 days");
        QTest::keyClick(field, Qt::Key_Return);
    });
    const std::vector<BMessage> received = m_Inbox->WaitFor(1);
    ASSERT_EQ(received.size(), 1u);
    ExpectInvokedBy(received[0], control);
    m_Window.Locked([&](BWindow*) { EXPECT_STREQ(control->Text(), "42 days"); });
    // Typing without Enter sends nothing, and Text() still reads the field.
    OnWidget(control, [](QWidget* widget) {
        // Enter has left the cursor at the end with nothing selected, so the key is appended: "42
        // days" becomes "42 days!".
        QTest::keyClicks(widget->findChild<QLineEdit*>("field"), "!");
    });
    EXPECT_STREQ(control->Text(), "42 days!");
    // The one message is the earlier one from Enter, which the inbox still holds; a second would
    // mean that plain typing invokes.
    EXPECT_EQ(Received().size(), 1u);
}

TEST_F(ControlTest, TheLabelStandsLeftOfTheDividerAndADisabledFieldIsReadOnly) {
    auto* control =
        Add(new BTextControl(BRect(10, 10, 309, 39), "text", "Count:", "87654321", nullptr));
    m_Window.Locked([control](BWindow*) {
        control->SetDivider(120);
        control->SetEnabled(false);
    });
    QRect label;
    QRect field;
    QString labelText;
    QString fieldText;
    OnWidget(control, [&](QWidget* widget) {
        auto* edit = widget->findChild<QLineEdit*>("field");
        // The keys go straight to the disabled field. Both the widget's text and Text() must still
        // be "87654321" afterwards.
        QTest::keyClicks(edit, "typed");
        label = widget->findChild<QLabel*>("label")->geometry();
        labelText = widget->findChild<QLabel*>("label")->text();
        field = edit->geometry();
        fieldText = edit->text();
    });
    // Geometry is relative to the control, which is 300 by 30 (10 to 309, 10 to 39). The divider
    // at 120 gives the label the first 120 pixels and the field the remaining 300 - 120 = 180.
    EXPECT_EQ(label, QRect(0, 0, 120, 30));
    EXPECT_EQ(field, QRect(120, 0, 180, 30));
    EXPECT_EQ(labelText, "Count:");
    EXPECT_EQ(fieldText, "87654321");
    EXPECT_STREQ(control->Text(), "87654321");
}

TEST_F(ControlTest, ChangesMadeByTheProgramShowWithoutInvoking) {
    auto* box = Add(new BCheckBox(BRect(10, 10, 209, 29), "box", "Tick", new BMessage(kPressed)));
    auto* button =
        Add(new BButton(BRect(10, 40, 209, 69), "button", "Press", new BMessage(kPressed)));
    auto* text = Add(
        new BTextControl(BRect(10, 80, 309, 109), "text", "Name:", "old", new BMessage(kPressed)));
    auto* line = new BStringView(BRect(10, 120, 309, 139), "line", "before");
    m_Window.Locked([&](BWindow* window) {
        window->AddChild(line);
        box->SetValue(B_CONTROL_ON);
        button->SetLabel("Install & Index");
        button->SetEnabled(false);
        text->SetText("new");
        line->SetText("after");
    });
    // Set to the opposite of the expected state, so that a value never read from the widget fails.
    bool checked = false;
    bool enabled = true;
    QString label;
    QString field;
    QString shown;
    InterfaceThread::Call([&] {
        checked = static_cast<QAbstractButton*>(ViewAccess::Widget(box))->isChecked();
        auto* push = static_cast<QPushButton*>(ViewAccess::Widget(button));
        label = push->text();
        enabled = push->isEnabled();
        // The widget of a text control is a container whose line edit is found by name, while
        // those of the button and the string view are cast directly.
        field = ViewAccess::Widget(text)->findChild<QLineEdit*>("field")->text();
        shown = static_cast<QLabel*>(ViewAccess::Widget(line))->text();
    });
    EXPECT_TRUE(checked);
    // The ampersand is shown, not taken as a mnemonic.
    EXPECT_EQ(label, "Install && Index");
    EXPECT_FALSE(enabled);
    EXPECT_EQ(field, "new");
    EXPECT_EQ(shown, "after");
    EXPECT_STREQ(text->Text(), "new");
    // Received waits for the window and the marker, so a message that was merely late would still
    // be caught.
    EXPECT_TRUE(Received().empty());
}

TEST_F(ControlTest, PreferredSizesComeFromQtAndFollowTheLabel) {
    const char* label = "Testing My Things";
    // These controls never join a window, so a preferred size must be available without one. Their
    // frames are 190 by 180, far taller than the limit of 60 below, so returning the frame's own
    // height would fail.
    BButton button(BRect(0, 0, 189, 179), "button", label, nullptr);
    BCheckBox box(BRect(0, 0, 189, 179), "box", label, nullptr);
    BRadioButton radio(BRect(0, 0, 189, 179), "radio", label, nullptr);
    // The label is null here and the string is the field's text, so the size must also work out
    // without a label.
    BTextControl text(BRect(0, 0, 189, 179), "text", nullptr, label, nullptr);
    BStringView line(BRect(0, 0, 189, 179), "line", label);
    for (BView* view : std::vector<BView*>{&button, &box, &radio, &text, &line}) {
        float width = 0;
        float height = 0;
        view->GetPreferredSize(&width, &height);
        EXPECT_GT(width, 0) << view->Name();
        EXPECT_GT(height, 0) << view->Name();
        // Text fits into the height, with room for a frame at most.
        EXPECT_GE(height, 12) << view->Name();
        EXPECT_LT(height, 60) << view->Name();
    }
    float shortWidth = 0;
    float height = 0;
    button.GetPreferredSize(&shortWidth, &height);
    button.SetLabel("Install MIME Types & Make Indices on All Drives");
    float longWidth = 0;
    button.GetPreferredSize(&longWidth, &height);
    // The label grows from 17 to 47 characters. The margin of 100 pixels shows that the width
    // follows the text and is not kept from the first call.
    EXPECT_GT(longWidth, shortWidth + 100);

    // A button in a window resizes to exactly what Qt asks for.
    auto* shown = Add(new BButton(BRect(10, 10, 500, 100), "shown", "Browse", nullptr));
    QSize hint;
    QSize size;
    m_Window.Locked([shown](BWindow*) { shown->ResizeToPreferred(); });
    // Hint and size are read in one call on the interface thread, so nothing can change the widget
    // between the two.
    OnWidget(shown, [&](QWidget* widget) {
        hint = widget->sizeHint();
        size = widget->size();
    });
    EXPECT_EQ(size, hint);
}

} // namespace
