// The picture button: its own copies of the pictures drawn over its view
// colour, the "on" picture while pressed, and its message on release.
#include "InterfaceTestSupport.h"
#include "ViewTestSupport.h"

#include <Picture.h>
#include <PictureButton.h>

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using BPrivate::InterfaceThread;
using BPrivate::ViewAccess;
using interface_test::Inbox;
using view_test::TestWindow;

namespace {

// Pictures are recorded in a view without a window, handed to a button, and judged by single
// pixels of the button's painted widget. Mouse events and grabs run on the interface thread, while
// the button's messages arrive in an Inbox. Pixel (0, 0) lies outside the recorded rectangle and
// shows the view colour; pixel (6, 12) lies inside and tells by its colour which picture was
// drawn.
constexpr uint32 kLineUp = 0x4c6e5570; // 'LnUp'
constexpr uint32 kMarker = 0x4d41524b; // 'MARK'
constexpr rgb_color kBlack = {0, 0, 0, 255};
constexpr rgb_color kGrey = {128, 128, 128, 255};

// A picture of a filled rectangle in colour, as a view records it.
std::unique_ptr<BPicture> Record(rgb_color colour) {
    BView recorder(BRect(0, 0, 13, 27), "recorder", B_FOLLOW_NONE, 0);
    auto picture = std::make_unique<BPicture>();
    recorder.BeginPicture(picture.get());
    // Set between BeginPicture and EndPicture, so the colour is recorded with the drawing and does
    // not depend on the view that plays it.
    recorder.SetHighColor(colour);
    // Covers columns 3 to 10 and rows 4 to 23 of a view of 14 by 28 pixels, leaving a margin on
    // every side.
    recorder.FillRect(BRect(3, 4, 10, 23));
    recorder.EndPicture();
    return picture;
}

// Drops the alpha byte: qRgb fills in 255, which is what an opaque pixel of the grabbed image
// holds.
QRgb Rgb(rgb_color colour) {
    return qRgb(colour.red, colour.green, colour.blue);
}

class PictureButtonTest : public testing::Test {
protected:
    PictureButtonTest() {
        m_Button = interface_test::InOtherThread([] {
            // The button copies the pictures: the originals go at once.
            std::unique_ptr<BPicture> off = Record(kBlack);
            std::unique_ptr<BPicture> on = Record(kGrey);
            // The frame spans 14 by 28 pixels (33 - 20 + 1 and 37 - 10 + 1), the same as the
            // recorder view, so picture coordinates are also widget coordinates.
            return new BPictureButton(BRect(20, 10, 33, 37), "Up Line", off.get(), on.get(),
                                      new BMessage(kLineUp));
        });
        m_Button->SetTarget(m_Target);
        m_Window.Locked([this](BWindow* window) {
            window->AddChild(m_Button);
            // Differs from both picture colours, so a pixel shows whether the background or a
            // picture was painted there.
            m_Button->SetViewColor(200, 220, 240);
            window->Show();
        });
    }
    ~PictureButtonTest() override { m_Inbox->Close(); }

    // The button's widget as it paints itself now, after action.
    QImage Grab(const std::function<void(QWidget*)>& action = {}) {
        QImage image;
        InterfaceThread::Call([&] {
            QWidget* widget = ViewAccess::Widget(m_Button);
            // The default argument is an empty function, which tests false: the widget is then
            // grabbed as it stands. Action and grab share one call, so no other work of the
            // interface thread comes between them.
            if (action) {
                action(widget);
            }
            image = widget->grab().toImage();
        });
        return image;
    }

    TestWindow m_Window{BRect(100, 100, 299, 199)};
    Inbox* m_Inbox = new Inbox;
    BMessenger m_Target{m_Inbox};
    BPictureButton* m_Button;
};

TEST_F(PictureButtonTest, DrawsTheOffPictureOverItsViewColourAndTheOnPictureWhilePressed) {
    const QImage idle = Grab();
    ASSERT_EQ(idle.size(), QSize(14, 28));
    EXPECT_EQ(idle.pixel(0, 0), qRgb(200, 220, 240));
    EXPECT_EQ(idle.pixel(6, 12), Rgb(kBlack));

    // There is no release here, so the button stays pressed after Grab returns, until the
    // mouseRelease further down.
    const QImage pressed =
        Grab([](QWidget* widget) { QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(6, 12)); });
    EXPECT_EQ(pressed.pixel(0, 0), qRgb(200, 220, 240));
    EXPECT_EQ(pressed.pixel(6, 12), Rgb(kGrey));
    // Nothing is sent before the release.
    EXPECT_TRUE(m_Window.Drawn());
    m_Target.SendMessage(kMarker);
    // WaitForCode returns what came before the marker, so an empty list means the press sent
    // nothing.
    EXPECT_TRUE(m_Inbox->WaitForCode(kMarker).empty());

    const QImage released = Grab(
        [](QWidget* widget) { QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(6, 12)); });
    EXPECT_EQ(released.pixel(6, 12), Rgb(kBlack));
    // The inbox still holds the marker at index 0, so the button's message is the second.
    const std::vector<BMessage> received = m_Inbox->WaitFor(2);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].what, kLineUp);
    void* source = nullptr;
    EXPECT_EQ(received[1].FindPointer("source", &source), B_OK);
    EXPECT_EQ(source, m_Button);
}

TEST_F(PictureButtonTest, FollowsANewViewColour) {
    // The button is already shown in its first colour, so the grab must pick up a change made
    // later, with the picture still on top.
    m_Window.Locked([this](BWindow*) { m_Button->SetViewColor(10, 20, 30); });
    const QImage image = Grab();
    EXPECT_EQ(image.pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(image.pixel(6, 12), Rgb(kBlack));
}

TEST(TwoStatePictureButtonTest, AClickTogglesTheValueAndTheOnPictureStaysWhileOn) {
    TestWindow window(BRect(100, 100, 299, 199));
    Inbox* inbox = new Inbox;
    auto* button = interface_test::InOtherThread([] {
        std::unique_ptr<BPicture> off = Record(kBlack);
        std::unique_ptr<BPicture> on = Record(kGrey);
        // The last argument makes the button keep its state: the first click turns it on, the
        // second off.
        return new BPictureButton(BRect(0, 0, 13, 27), "toggle", off.get(), on.get(),
                                  new BMessage(kLineUp), B_TWO_STATE_BUTTON);
    });
    button->SetTarget(BMessenger(inbox));
    window.Locked([button](BWindow* shown) {
        shown->AddChild(button);
        shown->Show();
    });
    std::vector<QRgb> drawn;
    for (int click = 0; click < 2; click++) {
        InterfaceThread::Call([&] {
            QWidget* widget = ViewAccess::Widget(button);
            QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, 12));
            // Grabbed after the click's release, so grey on the first pass shows that the "on"
            // picture stays without the mouse held down.
            drawn.push_back(widget->grab().toImage().pixel(6, 12));
        });
        // The inbox keeps earlier messages, so the expected count grows from 1 to 2. Exactly one
        // message may come from each click.
        ASSERT_EQ(inbox->WaitFor(size_t(click) + 1).size(), size_t(click) + 1);
        int32 value = -1;
        window.Locked([&](BWindow*) { value = button->Value(); });
        EXPECT_EQ(value, click == 0 ? B_CONTROL_ON : B_CONTROL_OFF);
    }
    EXPECT_EQ(drawn, (std::vector<QRgb>{Rgb(kGrey), Rgb(kBlack)}));
    inbox->Close();
}

} // namespace
