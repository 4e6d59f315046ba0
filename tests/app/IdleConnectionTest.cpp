// Idle connections: the connection thread closes one that has carried nothing
// for its idle time-out, but never one whose peer still waits for a reply
// from this process, nor one on which a sender of this process waits.
#include "MessagingTestSupport.h"
#include "RawConnection.h"
#include "RemoteApp.h"
#include "TestEnvironment.h"

#include <AppDefs.h>
#include <Application.h>
#include <Envelope.h>
#include <Message.h>
#include <Messenger.h>
#include <RemoteHub.h>

#include <gtest/gtest.h>

using namespace messaging_test;

namespace {

constexpr const char* kSignature = "application/x-vnd.chaffwick-idle";
constexpr uint32 kHoldCode = FourCC('H', 'O', 'L', 'D');
constexpr uint32 kSlowCode = FourCC('S', 'L', 'O', 'W');
constexpr bigtime_t kShortIdleTimeout = 200000;
constexpr double kLongerThanIdle = 1.0; // seconds, five idle time-outs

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

// A HoldingApp running in a thread of its own for one test; its gate opens
// before the application is asked to quit.
class HoldingServer {
public:
    HoldingServer() : m_App(&m_Gate) {}
    ~HoldingServer() { Release(); }
    bool Running() const { return m_App.Running(); }
    // Lets every held message, and those to come, have their replies.
    void Release() { m_Gate.Open(); }

private:
    Gate m_Gate;
    AppThread<HoldingApp> m_App;
};

} // namespace

TEST(IdleConnectionTest, AnIdleConnectionIsClosedButNotOneThatAReplyWillGoOutOn) {
    testing_support::TemporaryHome home;
    const ShortIdleTimeout timeout;
    HoldingServer server;
    ASSERT_TRUE(server.Running());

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
    server.Release();
    ASSERT_TRUE(waiting.Receive(&frame, kPatienceSeconds));
    BPrivate::Envelope envelope;
    BMessage reply;
    ASSERT_EQ(frame.kind, uint32(BPrivate::kMessageFrame));
    ASSERT_EQ(BPrivate::DecodeMessageFrame(frame.payload, &envelope, &reply), B_OK);
    EXPECT_EQ(reply.what, B_REPLY);
    // With its reply given, it is idle like any other.
    EXPECT_TRUE(waiting.IsClosedByPeer(kPatienceSeconds));
}

TEST(IdleConnectionTest, AnOutgoingConnectionOnWhichASenderWaitsStaysOpenPastTheIdleTimeOut) {
    testing_support::TemporaryHome home;
    const ShortIdleTimeout timeout;
    RemoteApp helper(kSignature);
    ASSERT_TRUE(helper.Serving());
    BMessage slow(kSlowCode);
    slow.AddInt64("delay", bigtime_t(kLongerThanIdle * 1e6));
    BMessage reply;
    ASSERT_EQ(BMessenger(kSignature).SendMessage(&slow, &reply, 10000000, 10000000), B_OK);
    EXPECT_EQ(reply.what, B_REPLY);
}
