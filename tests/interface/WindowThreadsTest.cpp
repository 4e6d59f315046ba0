// The dangerous meetings of threads: the application asking its windows to
// quit (also while a window waits for the application), a long Draw while
// other threads need the interface thread, an alert raised from a second
// thread while a window pulses and draws, and a Draw that tries the lock of an
// application that holds it for long.
#include "ViewTestSupport.h"

#include <Alert.h>
#include <Application.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

using BPrivate::InterfaceThread;
using messaging_test::Gate;
using messaging_test::Recorder;
using messaging_test::WaitUntil;
using namespace view_test;

namespace {

constexpr const char* kSignature = "application/x-vnd.chaffwick-window-test";
constexpr uint32 kHold = FourCC('H', 'o', 'l', 'd');
constexpr uint32 kEcho = FourCC('E', 'c', 'h', 'o');
constexpr uint32 kPing = FourCC('P', 'i', 'n', 'g');

// Replies to kEcho; holds its lock in kHold until the gate opens.
class TestApp : public BApplication {
public:
    TestApp(Recorder* recorder, Gate* gate)
        : BApplication(kSignature), m_Recorder(recorder), m_Gate(gate) {}

    void MessageReceived(BMessage* message) override {
        switch (message->what) {
        case kEcho: {
            BMessage reply(B_REPLY);
            message->SendReply(&reply);
            break;
        }
        case kHold:
            m_Recorder->Add("app holds its lock");
            m_Gate->Wait();
            break;
        default:
            BApplication::MessageReceived(message);
        }
    }

private:
    Recorder* m_Recorder;
    Gate* m_Gate;
};

bool AskApplicationToQuit() {
    BMessage reply;
    be_app_messenger.SendMessage(B_QUIT_REQUESTED, &reply);
    return reply.GetBool("result", false);
}

// Counts its draws; with B_PULSE_NEEDED it asks for one at every pulse. Its
// Draw runs the test's function first.
class CountingView : public BView {
public:
    explicit CountingView(std::function<void()> inDraw = nullptr)
        : BView(BRect(0, 0, 49, 49), "counting", B_FOLLOW_NONE, B_WILL_DRAW | B_PULSE_NEEDED),
          m_InDraw(std::move(inDraw)) {}

    void Draw(BRect) override {
        if (m_InDraw) {
            m_InDraw();
        }
        FillRect(Bounds());
        m_Draws++;
    }
    void Pulse() override { Invalidate(); }
    int Draws() const { return m_Draws; }

private:
    std::function<void()> m_InDraw;
    std::atomic<int> m_Draws{0};
};

} // namespace

// Windows are asked in the order they came; one that refuses keeps itself
// and the application running, and is asked again the next time.
TEST(WindowThreadsTest, TheApplicationAsksEachWindowToQuit) {
    Recorder events;
    Gate gate;
    messaging_test::AppThread<TestApp> app(&events, &gate);
    ASSERT_TRUE(app.Running());
    Recorder first;
    Recorder second;
    bool firstAgrees = true;
    bool secondAgrees = false;
    auto* agreeing = new QuitWindow(BRect(0, 0, 99, 99), &first, &firstAgrees);
    auto* refusing = new QuitWindow(BRect(0, 0, 99, 99), &second, &secondAgrees);
    agreeing->Show();
    refusing->Show();
    EXPECT_EQ(be_app->CountWindows(), 2);
    EXPECT_EQ(be_app->WindowAt(0), agreeing);
    EXPECT_EQ(be_app->WindowAt(1), refusing);
    EXPECT_EQ(be_app->WindowAt(2), nullptr);

    EXPECT_FALSE(AskApplicationToQuit());
    EXPECT_EQ(first.Events(), (std::vector<std::string>{"asked", "deleted"}));
    EXPECT_EQ(second.Events(), std::vector<std::string>{"asked"});
    EXPECT_EQ(be_app->CountWindows(), 1);

    refusing->Lock();
    secondAgrees = true;
    refusing->Unlock();
    EXPECT_TRUE(AskApplicationToQuit());
    EXPECT_EQ(second.Events(), (std::vector<std::string>{"asked", "asked", "deleted"}));
}

// The window's thread waits for the application's reply while the
// application asks it to quit: the application cannot lock the busy window,
// gives up for this time and answers, so both go on.
TEST(WindowThreadsTest, AWindowWaitingForTheApplicationDoesNotDeadlockItsQuit) {
    Recorder events;
    Gate gate;
    messaging_test::AppThread<TestApp> app(&events, &gate);
    ASSERT_TRUE(app.Running());
    class PingWindow : public BWindow {
    public:
        explicit PingWindow(Recorder* recorder)
            : BWindow(BRect(0, 0, 99, 99), "Ping", B_TITLED_WINDOW, 0), m_Recorder(recorder) {}
        void MessageReceived(BMessage* message) override {
            if (message->what != kPing) {
                BWindow::MessageReceived(message);
                return;
            }
            be_app->PostMessage(B_QUIT_REQUESTED);
            BMessage reply;
            be_app_messenger.SendMessage(kEcho, &reply);
            m_Recorder->Add(messaging_test::CodeText(reply.what));
        }
        bool QuitRequested() override {
            m_Recorder->Add("asked");
            return true;
        }

    private:
        Recorder* m_Recorder;
    };
    Recorder recorder;
    auto* window = new PingWindow(&recorder);
    window->Show();
    window->PostMessage(kPing);
    ASSERT_TRUE(recorder.WaitForCount(1));
    EXPECT_EQ(recorder.Events(), std::vector<std::string>{"RPLY"});
    EXPECT_TRUE(app.Running());
    EXPECT_TRUE(AskApplicationToQuit());
    EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"RPLY", "asked"}));
}

// While a Draw takes long, other threads still get the interface thread.
TEST(WindowThreadsTest, ALongDrawDoesNotHoldUpTheInterfaceThread) {
    Gate drawing;
    Gate release;
    std::atomic<bool> first{true};
    auto* view = new CountingView([&] {
        if (first.exchange(false)) {
            drawing.Open();
            release.Wait();
        }
    });
    TestWindow window(BRect(0, 0, 99, 99));
    window.Locked([&](BWindow* w) { w->AddChild(view); });
    window.Show();
    ASSERT_TRUE(drawing.Wait());
    int calls = 0;
    std::thread caller([&] {
        for (int i = 0; i < 100; i++) {
            InterfaceThread::Call([&] { calls++; });
        }
    });
    caller.join();
    EXPECT_EQ(calls, 100);
    EXPECT_EQ(view->Draws(), 0) << "the draw is still running";
    release.Open();
    EXPECT_TRUE(window.Drawn());
}

// An alert waits for the user on the interface thread while a window keeps
// pulsing and drawing, which needs the interface thread to show each image.
TEST(WindowThreadsTest, AnAlertFromAnotherThreadLeavesTheWindowRunning) {
    auto* view = new CountingView;
    TestWindow window(BRect(0, 0, 99, 99));
    window.Locked([&](BWindow* w) {
        w->SetPulseRate(10000);
        w->AddChild(view);
    });
    window.Show();
    auto* alert = new BAlert("Busy", "Wait.", "OK");
    std::future<int32> answer = std::async(std::launch::async, [alert] { return alert->Go(); });
    QPushButton* button = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        InterfaceThread::Call([&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(widget);
                if (dialog != nullptr && dialog->isVisible() && dialog->windowTitle() == "Busy") {
                    button = dialog->findChild<QPushButton*>("button0");
                }
            }
        });
        return button != nullptr;
    }));
    const int before = view->Draws();
    EXPECT_TRUE(WaitUntil([&] { return view->Draws() >= before + 3; }));
    InterfaceThread::Call([&] { QTest::mouseClick(button, Qt::LeftButton); });
    EXPECT_EQ(answer.get(), 0);
}

// The application holds its lock (a long training, say) while a Draw tries
// it with a time-out: the Draw gives up and the window goes on.
TEST(WindowThreadsTest, ADrawThatCannotLockTheApplicationGivesUpAndTheWindowGoesOn) {
    Recorder events;
    Gate gate;
    messaging_test::AppThread<TestApp> app(&events, &gate);
    ASSERT_TRUE(app.Running());
    auto* view = new CountingView([&] {
        if (be_app->LockWithTimeout(100000) == B_OK) {
            events.Add("draw locked");
            be_app->Unlock();
        } else {
            events.Add("draw gave up");
        }
    });
    TestWindow window(BRect(0, 0, 99, 99));
    window.Locked([&](BWindow* w) { w->AddChild(view); });
    window.Show();
    ASSERT_TRUE(window.Drawn());
    be_app->PostMessage(kHold);
    ASSERT_TRUE(events.WaitForCount(2));
    for (int i = 0; i < 2; i++) {
        window.Locked([&](BWindow*) { view->Invalidate(); });
        ASSERT_TRUE(window.Drawn());
    }
    gate.Open();
    window.Locked([&](BWindow*) { view->Invalidate(); });
    ASSERT_TRUE(window.Drawn());
    EXPECT_EQ(events.Events(),
              (std::vector<std::string>{"draw locked", "app holds its lock", "draw gave up",
                                        "draw gave up", "draw locked"}));
}
