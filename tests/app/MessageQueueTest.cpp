// The message queue of a looper: order, lookup, waiting and ownership.
#include <Message.h>
#include <MessageQueue.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Counts its destructions, to see which messages the queue deletes.
class CountedMessage : public BMessage {
public:
    // The counter belongs to the test and must outlive the message, which writes to it when
    // destroyed.
    CountedMessage(uint32 what, std::atomic<int>* deleted) : BMessage(what), m_Deleted(deleted) {}
    // Runs even when the queue deletes through a BMessage pointer, since the destructor is
    // virtual.
    ~CountedMessage() override { (*m_Deleted)++; }

private:
    std::atomic<int>* m_Deleted;
};

TEST(MessageQueue, MessagesLeaveInArrivalOrder) {
    BMessageQueue queue;
    EXPECT_TRUE(queue.IsEmpty());
    // Returns at once with null when nothing is queued, unlike WaitForMessage.
    EXPECT_EQ(queue.NextMessage(), nullptr);
    for (uint32 i = 1; i <= 3; i++)
        queue.AddMessage(new BMessage(i));
    // A null message is ignored: the count below stays 3, so a null from NextMessage can only mean
    // an empty queue.
    queue.AddMessage(nullptr);
    EXPECT_EQ(queue.CountMessages(), 3);
    for (uint32 i = 1; i <= 3; i++) {
        // Taking a message out hands it to the caller, who must delete it.
        BMessage* message = queue.NextMessage();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->what, i);
        delete message;
    }
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(MessageQueue, FindAndRemoveLeaveOwnershipClear) {
    BMessageQueue queue;
    BMessage* a = new BMessage('A');
    BMessage* b = new BMessage('B');
    BMessage* a2 = new BMessage('A');
    queue.AddMessage(a);
    queue.AddMessage(b);
    queue.AddMessage(a2);

    // The casts choose the overload: an int32 is a position counted from 0, a uint32 is a what
    // code, with an optional count of matches to skip. Finding leaves the message in the queue,
    // which still owns it.
    EXPECT_EQ(queue.FindMessage(int32(1)), b);
    EXPECT_EQ(queue.FindMessage(int32(3)), nullptr);
    EXPECT_EQ(queue.FindMessage(int32(-1)), nullptr);
    EXPECT_EQ(queue.FindMessage(uint32('A'), 1), a2);
    EXPECT_EQ(queue.FindMessage(uint32('A'), 2), nullptr);
    EXPECT_EQ(queue.FindMessage(uint32('C')), nullptr);

    // A removed message belongs to the caller again. The second call reports that it is no longer
    // queued, and b is deleted only after that.
    ASSERT_TRUE(queue.RemoveMessage(b));
    EXPECT_FALSE(queue.RemoveMessage(b));
    delete b;
    EXPECT_EQ(queue.CountMessages(), 2);
    // The later messages move up, so a2 goes from position 2 to 1. The queue deletes a and a2 at
    // the end.
    EXPECT_EQ(queue.FindMessage(int32(1)), a2);
}

TEST(MessageQueue, DestructorDeletesWhatIsLeft) {
    std::atomic<int> deleted = 0;
    {
        BMessageQueue queue;
        queue.AddMessage(new CountedMessage(1, &deleted));
        queue.AddMessage(new CountedMessage(2, &deleted));
        delete queue.NextMessage();
        // One message was taken out and deleted here, the other is deleted with the queue at the
        // end of the block. A total of 2 shows that neither is missed.
        EXPECT_EQ(deleted, 1);
    }
    EXPECT_EQ(deleted, 2);
}

// The pause gives the consumer time to start waiting, so the arrival normally has to wake it.
void AddLater(BMessageQueue& queue, uint32 what) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    queue.AddMessage(new BMessage(what));
}

TEST(MessageQueue, WaitEndsAtTheTimeOutOrAtArrival) {
    BMessageQueue queue;
    EXPECT_EQ(queue.WaitForMessage(1000), nullptr);
    // A negative time-out doesn't mean forever; it ends without a message.
    EXPECT_EQ(queue.WaitForMessage(-5), nullptr);

    // An infinite time-out, and one too long to be a point in time, both wait
    // for the message.
    for (bigtime_t timeout : {B_INFINITE_TIMEOUT, B_INFINITE_TIMEOUT - 1}) {
        // The low byte of the time-out serves as the what code. It differs between the two rounds,
        // so a message can't be mistaken for that of the other round.
        std::thread producer(AddLater, std::ref(queue), uint32(timeout & 0xff));
        BMessage* message = queue.WaitForMessage(timeout);
        // Joined before the assertion: a failed ASSERT returns from the test, and destroying a
        // thread that is still joinable ends the program.
        producer.join();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->what, uint32(timeout & 0xff));
        delete message;
    }
}

TEST(MessageQueue, EveryMessageReachesExactlyOneConsumer) {
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 2000;
    BMessageQueue queue;
    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; p++) {
        // p is copied, as the loop changes it while the threads run. The codes don't overlap:
        // producer 1 uses 2000 to 3999, and the last code is 7999.
        threads.emplace_back([&queue, p] {
            for (int i = 0; i < kPerProducer; i++)
                queue.AddMessage(new BMessage(uint32(p * kPerProducer + i)));
        });
    }
    std::mutex seenLock;
    std::set<uint32> seen;
    std::atomic<int> received = 0;
    for (int c = 0; c < 2; c++) {
        threads.emplace_back([&] {
            while (received < kProducers * kPerProducer) {
                // The wait is short, 10 ms, so that a consumer left waiting after the other took
                // the last message wakes and checks the total again.
                BMessage* message = queue.WaitForMessage(10000);
                if (message == nullptr)
                    continue;
                received++;
                std::lock_guard<std::mutex> guard(seenLock);
                // insert reports false for a code already seen, which would mean that two
                // consumers got the same message. The lock is needed because both share the set.
                EXPECT_TRUE(seen.insert(message->what).second);
                delete message;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Read without the lock, as all threads have been joined. 8000 distinct codes mean that none
    // was lost.
    EXPECT_EQ(seen.size(), size_t(kProducers * kPerProducer));
    EXPECT_TRUE(queue.IsEmpty());
}

} // namespace
