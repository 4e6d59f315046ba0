// The application object: its signature, be_app and be_app_messenger, and
// Run, which delivers the launch arguments, the files to open and
// ReadyToRun first, then messages and pulses until the application quits.
#include "MessagingTestSupport.h"
#include "TestEnvironment.h"

#include <AppDefs.h>
#include <Application.h>
#include <Entry.h>
#include <Errors.h>
#include <Message.h>
#include <MessageQueue.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

using namespace messaging_test;

namespace {

constexpr const char* kSignature = "application/x-vnd.chaffwick-app-test";
// Appears as "PLNE" among the recorded events.
constexpr uint32 kPlainCode = FourCC('P', 'L', 'N', 'E');

// Records every hook the application calls, and quits at the third pulse.
class RecordingApp : public BApplication {
public:
    explicit RecordingApp(Recorder* recorder) : BApplication(kSignature), m_Recorder(recorder) {}

    void ArgvReceived(int32 argc, char** argv) override {
        std::string event = "argv";
        for (int32 i = 0; i < argc; i++)
            event += std::string(" ") + argv[i];
        m_Recorder->Add(event);
    }
    void RefsReceived(BMessage* message) override {
        std::string event = "refs";
        entry_ref ref;
        for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
            event += std::string(" ") + ref.Path();
        m_Recorder->Add(event);
    }
    void ReadyToRun() override {
        m_Recorder->Add("ready");
        // Posted before the pulses are switched on, so that the message is handled ahead of the
        // first pulse, which is due a thousand microseconds later.
        PostMessage(kPlainCode);
        SetPulseRate(1000);
    }
    void MessageReceived(BMessage* message) override { m_Recorder->Add(CodeText(message->what)); }
    void Pulse() override {
        m_Recorder->Add("pulse");
        // Posts the request instead of calling Quit, so that it passes through the loop and
        // QuitRequested gets recorded. The exact comparison posts it once, even if a fourth pulse
        // comes.
        if (++m_Pulses == 3)
            PostMessage(B_QUIT_REQUESTED);
    }
    bool QuitRequested() override {
        m_Recorder->Add("quit requested");
        return m_AgreesToQuit;
    }
    // Read by the loop's thread without a lock of its own, so a test sets it before Run starts.
    bool m_AgreesToQuit = true;

private:
    Recorder* m_Recorder;
    int m_Pulses = 0;
};

// Sets the launch arguments for one test; none afterwards.
class ScopedLaunch {
public:
    explicit ScopedLaunch(std::vector<std::string> arguments) : m_Arguments(std::move(arguments)) {
        std::vector<char*> argv;
        for (std::string& argument : m_Arguments)
            argv.push_back(argument.data());
        // The terminating null pointer that main's argv has too; the count passed below leaves it
        // out.
        argv.push_back(nullptr);
        BPrivate::SetLaunchArguments(int(m_Arguments.size()), argv.data());
    }
    ~ScopedLaunch() { BPrivate::SetLaunchArguments(0, nullptr); }

private:
    // Owns the bytes that the argv pointers refer to, so they last as long as the launch arguments
    // are set.
    std::vector<std::string> m_Arguments;
};

} // namespace

TEST(ApplicationTest, TheSignatureMustBeAnApplicationType) {
    testing_support::TemporaryHome home;
    // Valid means the type "application", one slash and a subtype that is neither empty nor has a
    // space in it; upper case is accepted.
    const std::pair<const char*, status_t> cases[] = {
        {kSignature, B_OK},
        {"Application/X-Mixed-Case", B_OK},
        {"text/plain", B_BAD_VALUE},
        {"application", B_BAD_VALUE},
        {"application/", B_BAD_VALUE},
        {"application/two/slashes", B_BAD_VALUE},
        {"application/with space", B_BAD_VALUE},
        {nullptr, B_BAD_VALUE},
    };
    for (const auto& [signature, expected] : cases) {
        // Starts at a value that no case expects, so a constructor that left the status alone
        // would fail every row.
        status_t status = B_NO_INIT;
        // Lives for one round of the loop: a process may have one application at a time, so each
        // must be gone before the next is made.
        BApplication app(signature, &status);
        EXPECT_EQ(status, expected) << (signature != nullptr ? signature : "null");
        EXPECT_EQ(app.InitCheck(), expected);
    }
}

TEST(ApplicationTest, TheApplicationIsBeAppAndReachableWhileItExists) {
    testing_support::TemporaryHome home;
    auto app = std::make_unique<BApplication>(kSignature);
    ASSERT_EQ(app->InitCheck(), B_OK);
    EXPECT_EQ(be_app, app.get());
    EXPECT_TRUE(be_app_messenger.IsValid());
    EXPECT_FALSE(app->IsLocked()) << "the application is not held by its creator";
    BLooper* looper = nullptr;
    EXPECT_EQ(be_app_messenger.Target(&looper), app.get());

    // The application's own signature reaches it directly.
    status_t status = B_NO_INIT;
    // Written in another case than kSignature, so this also checks that the lookup ignores case.
    // The team -1 means whichever application has the signature.
    const BMessenger bySignature("APPLICATION/x-vnd.Chaffwick-App-Test", -1, &status);
    EXPECT_EQ(status, B_OK);
    EXPECT_TRUE(bySignature.IsTargetLocal());

    // Only one application per process.
    BApplication second("application/x-vnd.chaffwick-second", &status);
    EXPECT_EQ(status, B_NOT_ALLOWED);
    EXPECT_EQ(be_app, app.get());

    // The refused second object still exists here, so the null be_app below also shows that it
    // does not move up into the first one's place.
    app.reset();
    EXPECT_EQ(be_app, nullptr);
    EXPECT_FALSE(be_app_messenger.IsValid());
    EXPECT_FALSE(bySignature.IsValid());
}

TEST(ApplicationTest, RunDeliversArgumentsFilesAndReadyThenMessagesAndPulsesUntilItQuits) {
    testing_support::TemporaryHome home;
    // "--open" divides the arguments: those before it go to ArgvReceived together with the
    // program's name, those after it to RefsReceived as files. "two" is relative and is expected
    // under the current directory.
    ScopedLaunch launch({"program", "set", "Spam", "--open", "/mail/one", "two"});
    Recorder recorder;
    RecordingApp app(&recorder);
    ASSERT_EQ(app.InitCheck(), B_OK);
    // The application's loop runs in the thread that calls Run, whose id comes back.
    EXPECT_EQ(app.Run(), find_thread(nullptr));

    char directory[4096];
    ASSERT_NE(getcwd(directory, sizeof(directory)), nullptr);
    const std::vector<std::string> events = recorder.Events();
    const std::vector<std::string> expected = {
        "argv program set Spam",
        "refs /mail/one " + std::string(directory) + "/two",
        "ready",
        "PLNE",
        "pulse",
        "pulse",
        "pulse",
        "quit requested",
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(be_app, &app) << "Run leaves the application object";
}

TEST(ApplicationTest, WithoutLaunchArgumentsRunStartsWithReadyToRun) {
    testing_support::TemporaryHome home;
    // The program's name alone is no argument to deliver, so no "argv" event may come before
    // "ready".
    ScopedLaunch launch({"program"});
    Recorder recorder;
    RecordingApp app(&recorder);
    ASSERT_EQ(app.InitCheck(), B_OK);
    app.Run();
    ASSERT_FALSE(recorder.Events().empty());
    EXPECT_EQ(recorder.Events()[0], "ready");
}

TEST(ApplicationTest, AQuitRequestThatIsRefusedKeepsItRunningAndQuitEndsRunFromAnyThread) {
    testing_support::TemporaryHome home;
    Recorder recorder;
    RecordingApp app(&recorder);
    // Set before the thread starts, as the loop reads it from there.
    app.m_AgreesToQuit = false;
    std::thread runner([&] { app.Run(); });
    // The first recorded event shows that the loop is running, so the request below meets a
    // working application.
    ASSERT_TRUE(recorder.WaitForCount(1));

    BMessage reply;
    ASSERT_EQ(be_app_messenger.SendMessage(B_QUIT_REQUESTED, &reply), B_OK);
    // The default is true, so a reply without the field fails the test as well.
    EXPECT_FALSE(reply.GetBool("result", true));
    // Quit is called from outside the loop's thread here, which needs the lock.
    ASSERT_TRUE(app.Lock());
    app.SetPulseRate(0);
    app.Quit();
    // Quit ends the loop but leaves this object, which is on the stack, in place, so unlocking it
    // and posting to it afterwards are valid.
    app.Unlock();
    runner.join();
    EXPECT_EQ(app.PostMessage(kPlainCode), B_BAD_PORT_ID) << "the loop has ended";
}

// A message still queued when the loop ends is never handled: its sender
// hears so (B_NO_REPLY) once Run returns, not only when the application object
// goes, which in a program's main comes after the saving at exit.
TEST(ApplicationTest, ASenderWhoseMessageIsLeftQueuedHearsNoReplyWhenRunEnds) {
    testing_support::TemporaryHome home;
    Gate gate;
    Recorder held;
    class HoldingApp : public BApplication {
    public:
        HoldingApp(Gate* gate, Recorder* held)
            : BApplication(kSignature), m_Gate(gate), m_Held(held) {}
        void MessageReceived(BMessage* message) override {
            if (message->what != kPlainCode) {
                BApplication::MessageReceived(message);
                return;
            }
            // Recorded before the wait, so the test knows that the loop is held inside this
            // handler and takes no further message.
            m_Held->Add("held");
            m_Gate->Wait();
            // Runs while the sender's message is still in the queue, the state that this test is
            // about.
            Quit();
        }

    private:
        Gate* m_Gate;
        Recorder* m_Held;
    } app(&gate, &held);
    ASSERT_EQ(app.InitCheck(), B_OK);
    std::thread runner([&] { app.Run(); });
    // The first plain message occupies the loop; the second, sent below with a reply wanted, stays
    // behind it in the queue.
    ASSERT_EQ(app.PostMessage(kPlainCode), B_OK);
    ASSERT_TRUE(held.WaitForCount(1));

    Recorder answers;
    std::thread sender([&] {
        BMessage reply;
        const status_t status = be_app_messenger.SendMessage(kPlainCode, &reply);
        answers.Add(std::string(StatusText(status)) + " " + CodeText(reply.what));
    });
    // Without this wait the gate could open before the second message is queued, and the sender
    // would then meet a loop that has already ended.
    ASSERT_TRUE(WaitUntil([&] { return app.MessageQueue()->CountMessages() > 0; }));
    gate.Open();
    runner.join();
    // Checked before app goes out of scope, so the answer cannot come from its destructor.
    EXPECT_TRUE(answers.WaitForCount(1)) << "the sender still waits while the object lives";
    sender.join();
    // The send itself succeeds because the message was delivered; that nobody handled it shows in
    // the code of the reply.
    EXPECT_EQ(answers.Events(),
              std::vector<std::string>{std::string(StatusText(B_OK)) + " " + CodeText(B_NO_REPLY)});
}
