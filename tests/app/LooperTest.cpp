// Loopers: delivery in order, the lock held while a message is handled and
// taken with a time-out, the queue's capacity, quitting, handler chains and
// the resolution of scripting specifiers.
#include "MessagingTestSupport.h"

#include <AppDefs.h>
#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <MessageQueue.h>
#include <Messenger.h>
#include <OS.h>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace messaging_test;

namespace {

constexpr uint32 kPlainCode = FourCC('P', 'L', 'N', 'E');

// A handler that takes the property it is named after, and passes "Child"
// on to its child after popping the specifier.
class PropertyHandler : public BHandler {
public:
    PropertyHandler(const char* name, Recorder* recorder, BHandler* child = nullptr)
        : BHandler(name), m_Recorder(recorder), m_Child(child) {}

    // The last specifier added is asked about first. With "Leaf" added and then "Child", the root
    // sees "Child", pops it and names its child, and the child then sees "Leaf" and returns
    // itself. A property that fits neither rule goes to BHandler, which the tests expect to end in
    // B_BAD_SCRIPT_SYNTAX.
    BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 what,
                               const char* property) override {
        if (m_Child != nullptr && strcmp(property, "Child") == 0) {
            // Popping uncovers the next specifier for the child. Without it the child would be
            // asked for "Child" again, which a leaf can't resolve.
            message->PopSpecifier();
            return m_Child;
        }
        if (strcmp(property, Name()) == 0)
            return this;
        return BHandler::ResolveSpecifier(message, index, specifier, what, property);
    }

    void MessageReceived(BMessage* message) override {
        // Recorded before the reply goes out, so a test that has its reply also finds the event.
        // Runs in the looper's thread.
        m_Recorder->Add(std::string(Name()) + " got " + CodeText(message->what));
        if (message->what == B_GET_PROPERTY) {
            BMessage reply(B_REPLY);
            reply.AddString("result", Name());
            message->SendReply(&reply);
        }
    }

private:
    // Neither pointer is owned: the recorder and the child must outlive the messages this handler
    // receives. The child may be null, and "Child" is then a property like any other.
    Recorder* m_Recorder;
    BHandler* m_Child;
};

// A handler that sends every specifier on to the next one, round in a circle.
class CircularHandler : public BHandler {
public:
    // Returns the neighbour without popping, so the same specifier stays current and the
    // resolution makes no progress.
    BHandler* ResolveSpecifier(BMessage*, int32, BMessage*, int32, const char*) override {
        return m_Next;
    }
    BHandler* m_Next = nullptr;
};

// Quits the looper (from the test thread) when the test ends.
void QuitLooper(BLooper* looper) {
    // Quit is called with the lock held and deletes the looper, so there is no Unlock afterwards
    // and the pointer must not be used again. If Lock fails, nothing is done.
    if (looper->Lock())
        looper->Quit();
}

} // namespace

TEST(LooperTest, DeliversMessagesInTheOrderTheyWerePosted) {
    Recorder recorder;
    // Kept apart from the first recorder, which receives the looper's own deletion event and would
    // upset the count of 50.
    Recorder order;
    auto* looper = new TestLooper(&recorder, [&](TestLooper* self, BMessage* message) {
        // A message handled without the lock, or not marked as delivered, adds a suffix: "7
        // unlocked" then differs from the expected "7". A missing number shows as -1.
        order.Add(std::to_string(message->GetInt32("n", -1)) +
                  (self->IsLocked() && message->WasDelivered() ? "" : " unlocked"));
    });
    looper->Run();
    std::thread poster([&] {
        for (int32 i = 0; i < 50; i++) {
            BMessage message(kPlainCode);
            message.AddInt32("n", i);
            ASSERT_EQ(looper->PostMessage(&message), B_OK);
        }
    });
    poster.join();
    // The join proves that all was posted, not that it was handled, so the test still waits for
    // the 50 events.
    ASSERT_TRUE(order.WaitForCount(50));
    const std::vector<std::string> events = order.Events();
    for (int i = 0; i < 50; i++)
        EXPECT_EQ(events[size_t(i)], std::to_string(i));
    QuitLooper(looper);
}

TEST(LooperTest, NewLooperIsLockedByItsCreatorUntilRun) {
    Recorder recorder;
    auto* looper = new TestLooper(&recorder);
    EXPECT_TRUE(looper->IsLocked());
    // Tried from a second thread because the lock counts for its owner: the creator would get it
    // again at once. The time-out is 1000 microseconds, or 1 ms.
    std::thread other([&] { EXPECT_EQ(looper->LockWithTimeout(1000), B_TIMED_OUT); });
    other.join();
    // Run gives up the creator's lock as it starts the loop; a second Run is refused.
    looper->Run();
    EXPECT_FALSE(looper->IsLocked());
    EXPECT_EQ(looper->Run(), B_BAD_THREAD_STATE);
    std::thread later([&] {
        EXPECT_EQ(looper->LockWithTimeout(1000000), B_OK);
        // Without this the looper would stay locked by a finished thread, and QuitLooper would
        // wait for it in vain.
        looper->Unlock();
    });
    later.join();
    QuitLooper(looper);
}

TEST(LooperTest, HoldsItsLockWhileHandlingAMessageSoOthersTimeOut) {
    Recorder recorder;
    Gate entered;
    Gate release;
    // Runs in the looper's thread: the first gate tells the test that handling has begun, the
    // second keeps it from ending.
    auto* looper = new TestLooper(&recorder, [&](TestLooper*, BMessage*) {
        entered.Open();
        release.Wait();
    });
    looper->Run();
    ASSERT_EQ(looper->PostMessage(kPlainCode), B_OK);
    // Before this point the message might still be in the queue and the lock free, and the attempt
    // below could succeed.
    ASSERT_TRUE(entered.Wait());
    EXPECT_EQ(looper->LockWithTimeout(20000), B_TIMED_OUT);
    release.Open();
    // The loop needs a moment to leave the handler and unlock, so this waits up to 5 seconds
    // instead of expecting the lock at once.
    ASSERT_EQ(looper->LockWithTimeout(5000000), B_OK);
    // The lock counts: it is free again only after as many unlocks.
    ASSERT_EQ(looper->LockWithTimeout(0), B_OK);
    looper->Unlock();
    EXPECT_TRUE(looper->IsLocked());
    looper->Unlock();
    EXPECT_FALSE(looper->IsLocked());
    QuitLooper(looper);
}

TEST(LooperTest, PostMessageRefusesOnceTheQueueHoldsItsCapacity) {
    Recorder recorder;
    // A capacity of 3 and no Run: nothing takes messages out, so the queue stays full once three
    // are in.
    auto* looper = new TestLooper(&recorder, nullptr, 3);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(looper->PostMessage(kPlainCode), B_OK);
    EXPECT_EQ(looper->PostMessage(kPlainCode), B_WOULD_BLOCK);
    BMessage message(kPlainCode);
    // PostMessage gives up at once with B_WOULD_BLOCK, whereas this waits its 10000 microseconds
    // for room and then times out. The cast picks the overload that takes a reply handler, not a
    // reply message.
    EXPECT_EQ(BMessenger(looper).SendMessage(&message, static_cast<BHandler*>(nullptr), 10000),
              B_TIMED_OUT);
    EXPECT_EQ(looper->MessageQueue()->CountMessages(), 3);
    // No Lock is needed first: without a Run, this thread still holds the lock from creating the
    // looper.
    looper->Quit();
    ASSERT_TRUE(recorder.WaitForCount(1));
}

TEST(LooperTest, AQuitRequestAsksQuitRequestedAndRepliesWithItsAnswer) {
    Recorder recorder;
    auto* looper = new TestLooper(&recorder);
    looper->SetAgreesToQuit(false);
    looper->Run();
    const BMessenger messenger(looper);
    BMessage reply;
    ASSERT_EQ(messenger.SendMessage(B_QUIT_REQUESTED, &reply), B_OK);
    EXPECT_EQ(reply.what, B_REPLY);
    // The default is the opposite of the expected answer, so a reply without "result" fails the
    // test too.
    EXPECT_FALSE(reply.GetBool("result", true));
    EXPECT_TRUE(messenger.IsValid());

    // The loop is running now, so the flag is changed under the lock. The first change came before
    // Run, while the creator still held it.
    ASSERT_TRUE(looper->Lock());
    looper->SetAgreesToQuit(true);
    looper->Unlock();
    ASSERT_EQ(messenger.SendMessage(B_QUIT_REQUESTED, &reply), B_OK);
    EXPECT_TRUE(reply.GetBool("result", false));
    // The reply can arrive before the looper is deleted in its own thread, hence the wait here and
    // the polling of the messenger below.
    ASSERT_TRUE(recorder.WaitForCount(1));
    EXPECT_EQ(recorder.Events()[0], "deleted in own thread");
    EXPECT_TRUE(WaitUntil([&] { return !messenger.IsValid(); }));
}

TEST(LooperTest, QuitFromAnotherThreadWaitsForTheLoopAndDeletesTheLooper) {
    Recorder recorder;
    Gate entered;
    auto* looper = new TestLooper(&recorder, [&](TestLooper*, BMessage*) {
        entered.Open();
        snooze(20000);
    });
    looper->Run();
    ASSERT_EQ(looper->PostMessage(kPlainCode), B_OK);
    ASSERT_TRUE(entered.Wait());
    // The handler sleeps 20 ms with the lock held, so this succeeds after the message is done, and
    // Quit meets a loop between messages.
    ASSERT_TRUE(looper->Lock());
    looper->Quit();
    // Quit returned: the looper is gone, deleted in this thread.
    ASSERT_EQ(recorder.Events().size(), 1u);
    EXPECT_EQ(recorder.Events()[0], "deleted in other thread");
}

TEST(LooperTest, QuitBeforeRunDeletesTheLooperAndAnswersWhatWaitsInItsQueue) {
    Recorder recorder;
    auto* looper = new TestLooper(&recorder);
    const BMessenger messenger(looper);
    BMessage reply;
    // Sent from a thread of its own, because the call blocks until a reply comes and no loop is
    // running to give one.
    std::thread sender([&] { EXPECT_EQ(messenger.SendMessage(kPlainCode, &reply), B_OK); });
    // Quitting earlier could leave the sender with a looper already gone, instead of a message
    // waiting in the queue.
    ASSERT_TRUE(WaitUntil([&] { return !looper->MessageQueue()->IsEmpty(); }));
    looper->Quit();
    sender.join();
    // The send itself succeeds; that nobody answered shows in the reply's code. The join above
    // makes it fit to read here.
    EXPECT_EQ(reply.what, B_NO_REPLY);
    EXPECT_EQ(recorder.Events().size(), 1u);
}

TEST(LooperTest, AMessageWithoutHandlerReachesTheEndOfTheChainAndIsNotUnderstood) {
    Recorder recorder;
    auto* looper = new TestLooper(&recorder);
    BHandler handler("plain");
    looper->AddHandler(&handler);
    EXPECT_EQ(handler.NextHandler(), looper);
    looper->Run();

    BMessage reply;
    // The handler has no code for this message, so it passes to the looper, its next handler, and
    // the chain ends there. The sender gets a reply, not an error from the send.
    ASSERT_EQ(BMessenger(&handler).SendMessage(kPlainCode, &reply), B_OK);
    EXPECT_EQ(reply.what, B_MESSAGE_NOT_UNDERSTOOD);
    EXPECT_TRUE(reply.IsReply());

    ASSERT_EQ(BMessenger(&handler).SendMessage(B_GET_SUPPORTED_SUITES, &reply), B_OK);
    EXPECT_EQ(reply.what, B_REPLY);
    EXPECT_STREQ(reply.GetString("suites", ""), "suite/vnd.Be-handler");
    EXPECT_EQ(reply.GetInt32("error", -1), B_OK);

    ASSERT_TRUE(looper->Lock());
    EXPECT_TRUE(looper->RemoveHandler(&handler));
    EXPECT_FALSE(looper->RemoveHandler(&handler));
    EXPECT_FALSE(looper->RemoveHandler(looper));
    EXPECT_EQ(handler.Looper(), nullptr);
    // The looper counts as its own first handler: with the other removed, one is left, at index 0.
    EXPECT_EQ(looper->CountHandlers(), 1);
    EXPECT_EQ(looper->HandlerAt(0), looper);
    EXPECT_EQ(looper->HandlerAt(1), nullptr);
    looper->Quit();
}

TEST(LooperTest, PostMessageGoesToTheLooperItselfOrToItsPreferredHandler) {
    Recorder recorder;
    Recorder received;
    auto* looper =
        new TestLooper(&recorder, [&](TestLooper*, BMessage*) { received.Add("looper"); });
    PropertyHandler preferred("preferred", &received);
    PropertyHandler stranger("stranger", &received);
    looper->AddHandler(&preferred);
    looper->SetPreferredHandler(&preferred);
    looper->Run();

    EXPECT_EQ(looper->PostMessage(kPlainCode), B_OK);
    ASSERT_TRUE(received.WaitForCount(1));
    // An explicit null handler means the preferred one, while the call without a handler means the
    // looper itself.
    EXPECT_EQ(looper->PostMessage(kPlainCode, nullptr), B_OK);
    ASSERT_TRUE(received.WaitForCount(2));
    // This handler was never added to the looper, so the post is refused and leaves no event in
    // the list compared below.
    EXPECT_EQ(looper->PostMessage(kPlainCode, &stranger), B_MISMATCHED_VALUES);
    EXPECT_EQ(looper->PostMessage(static_cast<BMessage*>(nullptr)), B_BAD_VALUE);
    EXPECT_EQ(received.Events(), (std::vector<std::string>{"looper", "preferred got PLNE"}));

    ASSERT_TRUE(looper->Lock());
    looper->RemoveHandler(&preferred);
    EXPECT_EQ(looper->PreferredHandler(), nullptr);
    looper->Quit();
}

TEST(LooperTest, AMessageForAHandlerThatWentIsDroppedAndItsSenderReleased) {
    Recorder recorder;
    Recorder received;
    Gate entered;
    Gate release;
    auto* handler = new PropertyHandler("gone", &received);
    // The first message holds the loop until the second, for the handler,
    // waits in the queue; then the handler goes.
    auto* looper = new TestLooper(&recorder, [&](TestLooper* self, BMessage*) {
        entered.Open();
        release.Wait();
        // Runs once, for the first message, with the looper's lock held. The handler is removed
        // before it is deleted, so the looper keeps no pointer to it.
        self->RemoveHandler(handler);
        delete handler;
    });
    looper->AddHandler(handler);
    const BMessenger messenger(handler);
    looper->Run();
    ASSERT_EQ(looper->PostMessage(kPlainCode), B_OK);
    ASSERT_TRUE(entered.Wait());

    BMessage reply;
    std::thread sender([&] { EXPECT_EQ(messenger.SendMessage(kPlainCode, &reply), B_OK); });
    // The first message has already left the queue, so one that is not empty must hold the message
    // for the handler.
    ASSERT_TRUE(WaitUntil([&] { return !looper->MessageQueue()->IsEmpty(); }));
    release.Open();
    sender.join();
    EXPECT_EQ(reply.what, B_NO_REPLY);
    EXPECT_TRUE(received.Events().empty());
    EXPECT_FALSE(messenger.IsValid());
    BMessage late(kPlainCode);
    // The looper still runs, but the messenger's target is gone, so a new send fails at once,
    // unlike the queued one, which ended in B_NO_REPLY.
    EXPECT_EQ(messenger.SendMessage(&late), B_BAD_PORT_ID);
    QuitLooper(looper);
}

TEST(LooperTest, SpecifiersAreResolvedFromHandlerToHandler) {
    Recorder recorder;
    Recorder received;
    auto* looper = new TestLooper(&recorder);
    PropertyHandler leaf("Leaf", &received);
    PropertyHandler root("Root", &received, &leaf);
    looper->AddHandler(&leaf);
    looper->AddHandler(&root);
    looper->Run();
    const BMessenger messenger(&root);

    struct Case {
        std::vector<const char*> specifiers; // innermost first, as added
        uint32 replyCode;
        const char* result;
        status_t error;
    };
    // In the third case the root passes "Child" on and the leaf fails on "Nothing"; in the fourth
    // the root fails itself. Both give the same error reply.
    const Case cases[] = {
        {{"Root"}, B_REPLY, "Root", B_OK},
        {{"Leaf", "Child"}, B_REPLY, "Leaf", B_OK},
        {{"Nothing", "Child"}, B_MESSAGE_NOT_UNDERSTOOD, "", B_BAD_SCRIPT_SYNTAX},
        {{"Nothing"}, B_MESSAGE_NOT_UNDERSTOOD, "", B_BAD_SCRIPT_SYNTAX},
    };
    for (const Case& c : cases) {
        BMessage request(B_GET_PROPERTY);
        for (const char* property : c.specifiers)
            request.AddSpecifier(property);
        BMessage reply;
        ASSERT_EQ(messenger.SendMessage(&request, &reply, 5000000, 5000000), B_OK);
        EXPECT_EQ(reply.what, c.replyCode) << c.specifiers[0];
        EXPECT_STREQ(reply.GetString("result", ""), c.result);
        if (c.error != B_OK) {
            EXPECT_EQ(reply.GetInt32("error", B_OK), c.error);
            EXPECT_TRUE(reply.HasString("message"));
        }
    }
    QuitLooper(looper);
}

TEST(LooperTest, SpecifiersThatGoRoundInACircleAreNotUnderstood) {
    Recorder recorder;
    auto* looper = new TestLooper(&recorder);
    CircularHandler first;
    CircularHandler second;
    // Each handler names the other, so the search would go first, second, first without end unless
    // the looper gives up.
    first.m_Next = &second;
    second.m_Next = &first;
    looper->AddHandler(&first);
    looper->AddHandler(&second);
    looper->Run();
    BMessage request(B_GET_PROPERTY);
    request.AddSpecifier("Anything");
    BMessage reply;
    ASSERT_EQ(BMessenger(&first).SendMessage(&request, &reply), B_OK);
    EXPECT_EQ(reply.what, B_MESSAGE_NOT_UNDERSTOOD);
    EXPECT_EQ(reply.GetInt32("error", B_OK), B_BAD_SCRIPT_SYNTAX);
    QuitLooper(looper);
}

TEST(LooperTest, ASpecifierResolvedToAHandlerOfAnotherLooperIsForwardedThere) {
    Recorder recorder;
    Recorder received;
    auto* near = new TestLooper(&recorder);
    auto* far = new TestLooper(&recorder);
    PropertyHandler leaf("Leaf", &received);
    far->AddHandler(&leaf);
    // The root lives in one looper and its child in the other, so resolving "Child" leads out of
    // the looper that received the request.
    PropertyHandler root("Root", &received, &leaf);
    near->AddHandler(&root);
    near->Run();
    far->Run();
    BMessage request(B_GET_PROPERTY);
    request.AddSpecifier("Leaf");
    request.AddSpecifier("Child");
    BMessage reply;
    // The sender waits on one call throughout, and the leaf's reply reaches it although the
    // message changed loopers on the way.
    ASSERT_EQ(BMessenger(&root).SendMessage(&request, &reply, 5000000, 5000000), B_OK);
    EXPECT_EQ(reply.what, B_REPLY);
    EXPECT_STREQ(reply.GetString("result", ""), "Leaf");
    QuitLooper(near);
    QuitLooper(far);
}
