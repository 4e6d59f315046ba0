// Idle connections: the connection thread closes one that has carried nothing
// for its idle time-out, but never one whose peer still waits for a reply
// from this process, nor one on which a sender of this process waits.
#include "MessagingTestSupport.h"
#include "RawConnection.h"
#include "TestEnvironment.h"

#include <AppDefs.h>
#include <Application.h>
#include <Envelope.h>
#include <Message.h>
#include <Messenger.h>
#include <RemoteHub.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

using namespace messaging_test;

namespace {

constexpr const char* kSignature = "application/x-vnd.chaffwick-idle";
constexpr uint32 kHoldCode = FourCC('H', 'O', 'L', 'D');
constexpr uint32 kSlowCode = FourCC('S', 'L', 'O', 'W');
constexpr bigtime_t kShortIdleTimeout = 200000;
constexpr double kLongerThanIdle = 1.0; // seconds, five idle time-outs
constexpr double kPatienceSeconds = 10;

// A short idle time-out for one test.
class ShortIdleTimeout {
public:
    ShortIdleTimeout() { BPrivate::RemoteHub::Default().SetIdleTimeout(kShortIdleTimeout); }
    ~ShortIdleTimeout() {
        BPrivate::RemoteHub::Default().SetIdleTimeout(BPrivate::RemoteHub::kIdleTimeout);
    }
};

// Holds each 'HOLD' message until the test opens the gate, then replies.
class HoldingApp : public BApplication {
public:
    explicit HoldingApp(Gate* gate) : BApplication(kSignature), m_Gate(gate) {}
    void MessageReceived(BMessage* message) override {
        if (message->what != kHoldCode) {
            BApplication::MessageReceived(message);
            return;
        }
        m_Gate->Wait();
        message->SendReply(B_REPLY);
    }

private:
    Gate* m_Gate;
};

// The app_test_helper program serving under kSignature in another process.
class HelperProcess {
public:
    HelperProcess() {
        std::string path = APP_TEST_HELPER_PATH;
        std::string variable = std::string("APP_TEST_SIGNATURE=") + kSignature;
        char* argv[] = {path.data(), nullptr};
        std::vector<char*> environment;
        for (char** entry = environ; *entry != nullptr; entry++)
            environment.push_back(*entry);
        environment.push_back(variable.data());
        environment.push_back(nullptr);
        // Its report lines are of no interest here.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&m_Pid, argv[0], &actions, nullptr, argv, environment.data()) != 0)
            m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~HelperProcess() {
        if (m_Pid > 0) {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
    }
    bool Serving() const {
        return m_Pid > 0 && WaitUntil([] { return BMessenger(kSignature).IsValid(); });
    }

private:
    pid_t m_Pid = -1;
};

} // namespace

TEST(IdleConnectionTest, AnIdleConnectionIsClosedButNotOneThatAReplyWillGoOutOn) {
    testing_support::TemporaryHome home;
    const ShortIdleTimeout timeout;
    Gate gate;
    HoldingApp app(&gate);
    ASSERT_EQ(app.InitCheck(), B_OK);
    std::thread running([&] { app.Run(); });

    RawConnection idle(kSignature);
    ASSERT_TRUE(idle.Connected());
    EXPECT_TRUE(idle.IsClosedByPeer(kPatienceSeconds));

    RawConnection waiting(kSignature);
    ASSERT_TRUE(waiting.Connected());
    ASSERT_TRUE(waiting.SendAwaitingReply(BMessage(kHoldCode)));
    BPrivate::Frame frame;
    ASSERT_TRUE(waiting.Receive(&frame, kPatienceSeconds));
    EXPECT_EQ(frame.kind, uint32(BPrivate::kDeliveryFrame));
    EXPECT_FALSE(waiting.IsClosedByPeer(kLongerThanIdle));
    gate.Open();
    ASSERT_TRUE(waiting.Receive(&frame, kPatienceSeconds));
    BPrivate::Envelope envelope;
    BMessage reply;
    ASSERT_EQ(frame.kind, uint32(BPrivate::kMessageFrame));
    ASSERT_EQ(BPrivate::DecodeMessageFrame(frame.payload, &envelope, &reply), B_OK);
    EXPECT_EQ(reply.what, B_REPLY);
    // With its reply given, it is idle like any other.
    EXPECT_TRUE(waiting.IsClosedByPeer(kPatienceSeconds));

    app.PostMessage(B_QUIT_REQUESTED);
    running.join();
}

TEST(IdleConnectionTest, AConnectionOnWhichASenderWaitsStaysOpenPastTheIdleTimeOut) {
    testing_support::TemporaryHome home;
    const ShortIdleTimeout timeout;
    HelperProcess helper;
    ASSERT_TRUE(helper.Serving());
    BMessage slow(kSlowCode);
    slow.AddInt64("delay", bigtime_t(kLongerThanIdle * 1e6));
    BMessage reply;
    ASSERT_EQ(BMessenger(kSignature).SendMessage(&slow, &reply, 10000000, 10000000), B_OK);
    EXPECT_EQ(reply.what, B_REPLY);
}
