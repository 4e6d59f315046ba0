// Messengers and replies: exactly one reply for a waiting sender, B_NO_REPLY
// for a message deleted unanswered, the time-outs of a synchronous send, the
// reply handler of an asynchronous one, and targets that are gone.
#include "MessagingTestSupport.h"

#include <AppDefs.h>
#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <MessageQueue.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace messaging_test;

namespace {

// Some tests send either code merely to tell two messages apart, so the names do not fix the
// direction. CodeText() turns the codes back into "RQST" and "ANSW" for the records.
constexpr uint32 kRequestCode = FourCC('R', 'Q', 'S', 'T');
constexpr uint32 kAnswerCode = FourCC('A', 'N', 'S', 'W');

// A running looper whose messages the test handles; it quits with the object.
class RunningLooper {
public:
    // The handler runs in the looper's thread and may be called as soon as Run() starts it, so
    // whatever it captures must exist before this object and outlive it. The tests declare those
    // variables first.
    explicit RunningLooper(TestLooper::Handler handler)
        : m_Looper(new TestLooper(&m_Recorder, std::move(handler))) {
        m_Looper->Run();
    }
    // Quit() needs the looper's lock and also disposes of the looper, which is why nothing deletes
    // m_Looper. If the lock cannot be had, there is nothing to quit.
    ~RunningLooper() {
        if (m_Looper->Lock())
            m_Looper->Quit();
    }
    TestLooper* Get() const { return m_Looper; }

private:
    // Declared before m_Looper because its address is passed to the looper during construction,
    // and the looper's destructor still writes to it.
    Recorder m_Recorder;
    TestLooper* m_Looper;
};

// Records the replies it receives: what-code, reply flag, delivery flag.
class ReplyCatcher : public BHandler {
public:
    explicit ReplyCatcher(Recorder* recorder) : m_Recorder(recorder) {}
    void MessageReceived(BMessage* message) override {
        // An answer that arrives as a delivered reply is recorded as "ANSW reply delivered".
        m_Recorder->Add(CodeText(message->what) + (message->IsReply() ? " reply" : "") +
                        (message->WasDelivered() ? " delivered" : ""));
    }

private:
    Recorder* m_Recorder;
};

} // namespace

// The handler notes its state around two replies to the same message. The first carries 41 + 1 =
// 42 to the sender, and the second has nobody left to go to.
TEST(MessengerTest, AWaitingSenderGetsTheFirstReplyAndASecondOneIsRefused) {
    Recorder notes;
    RunningLooper looper([&](TestLooper*, BMessage* message) {
        notes.Add(message->IsSourceWaiting() ? "waiting" : "not waiting");
        BMessage answer(kAnswerCode);
        answer.AddInt32("n", message->GetInt32("n", 0) + 1);
        // The status is noted as a number, so B_OK appears as "0" in the expected list.
        notes.Add(std::to_string(message->SendReply(&answer)));
        // The first reply settles the debt at once, although the handler still has the message in
        // its hands.
        notes.Add(message->IsSourceWaiting() ? "waiting" : "not waiting");
        notes.Add(std::to_string(message->SendReply(kAnswerCode)));
    });
    BMessage request(kRequestCode);
    request.AddInt32("n", 41);
    BMessage reply;
    ASSERT_EQ(BMessenger(looper.Get()).SendMessage(&request, &reply), B_OK);
    EXPECT_EQ(reply.what, kAnswerCode);
    EXPECT_EQ(reply.GetInt32("n", 0), 42);
    EXPECT_TRUE(reply.IsReply());
    EXPECT_FALSE(reply.IsSourceRemote());
    // The first reply releases the sender while the handler may still have two notes to write, so
    // the list is complete only after this wait.
    ASSERT_TRUE(notes.WaitForCount(4));
    EXPECT_EQ(notes.Events(), (std::vector<std::string>{"waiting", "0", "not waiting",
                                                        std::to_string(B_DUPLICATE_REPLY)}));
}

TEST(MessengerTest, AMessageDeletedUnansweredGivesItsSenderNoReply) {
    RunningLooper looper([](TestLooper*, BMessage*) {});
    BMessage reply;
    // The status is B_OK because the message was delivered. That nobody answered shows only in the
    // what code of the reply, so a caller has to check both.
    ASSERT_EQ(BMessenger(looper.Get()).SendMessage(kRequestCode, &reply), B_OK);
    EXPECT_EQ(reply.what, B_NO_REPLY);
    EXPECT_TRUE(reply.IsReply());
}

TEST(MessengerTest, ACopyOrADetachedMessageOwesTheReplyUntilItGoes) {
    std::unique_ptr<BMessage> kept;
    std::unique_ptr<BMessage> detached;
    Gate keptStored;
    Gate detachedStored;
    // The main thread is blocked in its send during each half, so a helper thread answers or
    // deletes. The gates order the threads: the pointer is stored before its gate opens and read
    // only after the wait.
    RunningLooper looper([&](TestLooper* self, BMessage* message) {
        if (message->what == kRequestCode) {
            // The looper deletes the original when the handler returns. Were the copy not to share
            // the debt, the sender would get B_NO_REPLY before the helper could answer.
            kept = std::make_unique<BMessage>(*message);
            keptStored.Open();
        } else {
            // Detaching takes the message away from the looper, so the test now owns it and its
            // deletion decides when the sender is released.
            detached.reset(self->DetachCurrentMessage());
            detachedStored.Open();
        }
    });
    const BMessenger messenger(looper.Get());

    BMessage reply;
    std::thread replyLater([&] {
        ASSERT_TRUE(keptStored.Wait());
        EXPECT_TRUE(kept->IsSourceWaiting());
        EXPECT_EQ(kept->SendReply(kAnswerCode), B_OK);
    });
    ASSERT_EQ(messenger.SendMessage(kRequestCode, &reply), B_OK);
    replyLater.join();
    EXPECT_EQ(reply.what, kAnswerCode);

    std::thread deleteLater([&] {
        ASSERT_TRUE(detachedStored.Wait());
        EXPECT_TRUE(detached->IsSourceWaiting());
        // No copy is left, so this deletion is what sends B_NO_REPLY to the waiting main thread.
        detached.reset();
    });
    // The code only selects the other branch of the handler here; the message is a request like
    // the first.
    ASSERT_EQ(messenger.SendMessage(kAnswerCode, &reply), B_OK);
    deleteLater.join();
    EXPECT_EQ(reply.what, B_NO_REPLY);
}

TEST(MessengerTest, ASynchronousSendTimesOutWaitingForTheReplyOrForRoomInTheQueue) {
    Gate release;
    std::unique_ptr<RunningLooper> slow =
        std::make_unique<RunningLooper>([&](TestLooper*, BMessage*) { release.Wait(); });
    BMessage reply;
    BMessage request(kRequestCode);
    // The first time-out is for delivery and the second for the reply, both in microseconds. The
    // handler is stuck at the gate, so the 20 milliseconds for the reply run out.
    EXPECT_EQ(BMessenger(slow->Get()).SendMessage(&request, &reply, B_INFINITE_TIMEOUT, 20000),
              B_TIMED_OUT);
    // The reply that comes too late goes nowhere.
    release.Open();
    // The gate has to be open by now: quitting needs the lock that the looper holds while its
    // handler runs, and would otherwise wait until the gate gives up.
    slow.reset();

    Recorder recorder;
    // The queue has room for one message and the looper is never run, so nothing empties it after
    // the first post.
    auto* full = new TestLooper(&recorder, nullptr, 1);
    ASSERT_EQ(full->PostMessage(kRequestCode), B_OK);
    // A looper is created locked by its creating thread, and a synchronous send from the holder of
    // the lock is refused at once. Another thread is needed to reach the time-out for delivery.
    std::thread sender([&] {
        EXPECT_EQ(BMessenger(full).SendMessage(&request, &reply, 20000, B_INFINITE_TIMEOUT),
                  B_TIMED_OUT);
    });
    sender.join();
    full->Quit();
}

TEST(MessengerTest, AMessengerOutlivesItsTargetAndThenFailsCleanly) {
    Recorder recorder;
    auto* looper = new TestLooper(&recorder);
    auto* handler = new BHandler("short-lived");
    looper->AddHandler(handler);
    looper->Run();
    const BMessenger toLooper(looper);
    const BMessenger toHandler(handler);
    EXPECT_TRUE(toLooper.IsValid());
    EXPECT_TRUE(toLooper.IsTargetLocal());
    BLooper* owner = nullptr;
    EXPECT_EQ(toHandler.Target(&owner), handler);
    EXPECT_EQ(owner, looper);

    // Run() gave up the lock held since construction, so it is taken again here, through the
    // messenger, for removing the handler and for quitting.
    ASSERT_TRUE(toLooper.LockTarget());
    looper->RemoveHandler(handler);
    delete handler;
    looper->Quit();

    BMessage message(kRequestCode);
    BMessage reply;
    // A deleted looper and a deleted handler must look the same to the caller. Both sends, the
    // waiting one included, return an error instead of blocking on a target that cannot answer.
    for (const BMessenger* messenger : {&toLooper, &toHandler}) {
        EXPECT_FALSE(messenger->IsValid());
        EXPECT_EQ(messenger->SendMessage(&message), B_BAD_PORT_ID);
        EXPECT_EQ(messenger->SendMessage(&message, &reply), B_BAD_PORT_ID);
        EXPECT_FALSE(messenger->LockTarget());
        EXPECT_EQ(messenger->LockTargetWithTimeout(1000), B_BAD_VALUE);
        EXPECT_EQ(messenger->Target(&owner), nullptr);
        // The variable still held the looper from the earlier call, so null proves that Target()
        // clears it.
        EXPECT_EQ(owner, nullptr);
    }
}

TEST(MessengerTest, TheReplyToAnAsynchronousSendGoesToTheReplyHandlersLooper) {
    Recorder received;
    Recorder notes;
    RunningLooper server([&](TestLooper*, BMessage* message) {
        notes.Add(message->IsSourceWaiting() ? "waiting" : "not waiting");
        notes.Add(message->ReturnAddress().IsValid() ? "has return address" : "none");
        message->SendReply(kAnswerCode);
    });
    // This looper only lends its thread to the catcher; its own function ignores what it gets.
    RunningLooper client([](TestLooper*, BMessage*) {});
    ReplyCatcher catcher(&received);
    // The client is already running, so its list of handlers may be changed only under its lock.
    ASSERT_TRUE(client.Get()->Lock());
    client.Get()->AddHandler(&catcher);
    client.Get()->Unlock();

    BMessage request(kRequestCode);
    // B_OK says no more than that the request was delivered; the reply arrives later in the
    // client's thread and has to be waited for.
    ASSERT_EQ(BMessenger(server.Get()).SendMessage(&request, &catcher), B_OK);
    ASSERT_TRUE(received.WaitForCount(1));
    EXPECT_EQ(received.Events()[0], "ANSW reply delivered");
    // The server writes both notes before it replies, so they are in once the reply has been
    // received. The sender is not waiting, yet there is an address to answer to.
    EXPECT_EQ(notes.Events(), (std::vector<std::string>{"not waiting", "has return address"}));

    // The catcher is destroyed before the client when the test ends, so it has to leave the looper
    // first.
    ASSERT_TRUE(client.Get()->Lock());
    client.Get()->RemoveHandler(&catcher);
    client.Get()->Unlock();
}

TEST(MessengerTest, WithoutAReplyHandlerOrApplicationAReplyHasNowhereToGo) {
    Recorder notes;
    RunningLooper server([&](TestLooper*, BMessage* message) {
        notes.Add(std::to_string(message->SendReply(kAnswerCode)));
    });
    BMessage request(kRequestCode);
    // Neither a reply handler nor an application exists to take an answer. The request is still
    // delivered, and only the server's attempt to reply fails.
    ASSERT_EQ(BMessenger(server.Get()).SendMessage(&request), B_OK);
    ASSERT_TRUE(notes.WaitForCount(1));
    EXPECT_EQ(notes.Events()[0], std::to_string(B_BAD_REPLY));

    BMessage unsent(kRequestCode);
    EXPECT_EQ(unsent.SendReply(kAnswerCode), B_BAD_REPLY);
    // A null reply is reported as a bad value even though this message could not be answered
    // anyway, so the argument is checked first.
    EXPECT_EQ(unsent.SendReply(static_cast<BMessage*>(nullptr)), B_BAD_VALUE);
    EXPECT_FALSE(unsent.IsSourceWaiting());
    EXPECT_FALSE(unsent.WasDelivered());
    EXPECT_FALSE(unsent.ReturnAddress().IsValid());
}

TEST(MessengerTest, ASynchronousSendToTheCallersOwnLooperFailsInsteadOfWaitingForEver) {
    Recorder notes;
    RunningLooper looper([&](TestLooper* self, BMessage*) {
        BMessage reply;
        // The looper's thread would be waiting for an answer that only it could give.
        notes.Add(std::to_string(BMessenger(self).SendMessage(kAnswerCode, &reply)));
    });
    ASSERT_EQ(looper.Get()->PostMessage(kRequestCode), B_OK);
    ASSERT_TRUE(notes.WaitForCount(1));
    EXPECT_EQ(notes.Events()[0], std::to_string(B_MESSAGE_TO_SELF));

    // Holding the looper's lock is as good as being its thread.
    ASSERT_TRUE(looper.Get()->Lock());
    BMessage reply;
    // While this thread holds the lock the looper cannot handle the message, so the reply could
    // never come.
    EXPECT_EQ(BMessenger(looper.Get()).SendMessage(kAnswerCode, &reply), B_MESSAGE_TO_SELF);
    looper.Get()->Unlock();
}

TEST(MessengerTest, AReplyCanWaitForTheAnswerToItself) {
    Recorder notes;
    RunningLooper server([&](TestLooper*, BMessage* message) {
        BMessage answer(kAnswerCode);
        BMessage answerToAnswer;
        // This blocks the server's thread until the test has dealt with the reply, so both sides
        // are in turn sender and replier.
        const status_t status = message->SendReply(&answer, &answerToAnswer);
        notes.Add(std::to_string(status) + " " + CodeText(answerToAnswer.what));
    });
    const BMessenger messenger(server.Get());
    BMessage reply;
    ASSERT_EQ(messenger.SendMessage(kRequestCode, &reply), B_OK);
    EXPECT_EQ(reply.what, kAnswerCode);
    EXPECT_TRUE(reply.IsSourceWaiting());
    // The reply is itself a message with a waiting sender. Answering it with kRequestCode ends the
    // server's wait, which gives the note "0 RQST".
    EXPECT_EQ(reply.SendReply(kRequestCode), B_OK);
    ASSERT_TRUE(notes.WaitForCount(1));
    EXPECT_EQ(notes.Events()[0], "0 RQST");

    // A reply dropped unanswered answers the replier with B_NO_REPLY.
    ASSERT_EQ(messenger.SendMessage(kRequestCode, &reply), B_OK);
    // Assigning an empty message drops the old contents and the debt with them, just as deleting
    // the message would.
    reply = BMessage();
    ASSERT_TRUE(notes.WaitForCount(2));
    EXPECT_EQ(notes.Events()[1], "0 " + CodeText(B_NO_REPLY));
}

TEST(MessengerTest, ConstructionReportsWhyAMessengerHasNoTarget) {
    Recorder recorder;
    auto* looper = new TestLooper(&recorder);
    auto* other = new TestLooper(&recorder);
    BHandler attached("attached");
    BHandler loose("loose");
    looper->AddHandler(&attached);
    struct Case {
        const BHandler* handler;
        const BLooper* looper;
        status_t status;
    };
    // With only a looper given, the looper itself is the target. With a handler, the looper may be
    // left out, but one that is not the handler's own is a mismatch.
    const Case cases[] = {
        {&attached, nullptr, B_OK},
        {&attached, looper, B_OK},
        {nullptr, looper, B_OK},
        {&loose, nullptr, B_BAD_HANDLER},
        {&attached, other, B_MISMATCHED_VALUES},
        {nullptr, nullptr, B_BAD_VALUE},
    };
    for (const Case& c : cases) {
        // B_NO_INIT is none of the expected results, so a constructor that left the status alone
        // would fail the check.
        status_t status = B_NO_INIT;
        const BMessenger messenger(c.handler, c.looper, &status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(messenger.IsValid(), c.status == B_OK);
    }
    // The first four are not usable as application signatures: wrong type, null, nothing after the
    // slash, and a space. The last is well formed but belongs to nothing running, hence a
    // different error.
    const std::pair<const char*, status_t> signatures[] = {
        {"text/plain", B_BAD_VALUE},
        {nullptr, B_BAD_VALUE},
        {"application/", B_BAD_VALUE},
        {"application/x-nobody runs", B_BAD_VALUE},
        {"application/x-nobody-runs-this", B_ERROR},
    };
    for (const auto& [signature, expected] : signatures) {
        status_t status = B_NO_INIT;
        // The -1 leaves the team open, so the signature alone decides.
        const BMessenger messenger(signature, -1, &status);
        EXPECT_EQ(status, expected) << (signature != nullptr ? signature : "null");
        EXPECT_FALSE(messenger.IsValid());
    }

    // Naming the handler's own looper changes nothing, so the two are equal. A handler and its
    // looper are different targets although they share a thread, and two messengers without a
    // target are equal.
    EXPECT_EQ(BMessenger(&attached), BMessenger(&attached, looper));
    EXPECT_NE(BMessenger(&attached), BMessenger(looper));
    EXPECT_EQ(BMessenger(), BMessenger());
    EXPECT_NE(BMessenger(), BMessenger(looper));
    // The handler lives on the stack and must not stay attached to a looper that is going away.
    // Neither looper was run, so both are still locked from construction and can quit directly.
    looper->RemoveHandler(&attached);
    looper->Quit();
    other->Quit();
}
