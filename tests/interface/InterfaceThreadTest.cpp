// The interface thread: calls from other threads run there while the caller
// waits, calls made there run directly, and a caller that holds its own lock
// is served while code on the interface thread only tries that lock.
#include <InterfaceThread.h>
#include <Locker.h>

#include <QApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

using BPrivate::InterfaceThread;

TEST(InterfaceThreadTest, CallRunsOnTheOneInterfaceThreadAndWaitsForIt) {
    std::thread::id first;
    std::thread::id second;
    bool current = false;
    InterfaceThread::Call([&] {
        first = std::this_thread::get_id();
        current = InterfaceThread::IsCurrent();
    });
    std::thread([&] {
        InterfaceThread::Call([&] { second = std::this_thread::get_id(); });
    }).join();

    EXPECT_TRUE(current);
    EXPECT_FALSE(InterfaceThread::IsCurrent());
    EXPECT_NE(first, std::this_thread::get_id());
    EXPECT_EQ(first, second);
    bool qtThread = false;
    InterfaceThread::Call(
        [&] { qtThread = QApplication::instance()->thread() == QThread::currentThread(); });
    EXPECT_TRUE(qtThread);
}

TEST(InterfaceThreadTest, CallMadeOnTheInterfaceThreadRunsDirectly) {
    int depth = 0;
    InterfaceThread::Call(
        [&] { InterfaceThread::Call([&] { InterfaceThread::Call([&] { depth = 3; }); }); });
    EXPECT_EQ(depth, 3);
}

TEST(InterfaceThreadTest, CallsFromManyThreadsEachRunOnce) {
    int count = 0; // touched only on the interface thread
    std::vector<std::thread> callers;
    for (int caller = 0; caller < 8; caller++) {
        callers.emplace_back([&count] {
            for (int call = 0; call < 200; call++) {
                InterfaceThread::Call([&count] { count++; });
            }
        });
    }
    for (std::thread& caller : callers) {
        caller.join();
    }
    int seen = 0;
    InterfaceThread::Call([&] { seen = count; });
    EXPECT_EQ(seen, 8 * 200);
}

// A looper holding its lock waits for the interface thread, which at the same
// time wants that lock: trying it with a time-out, as the kit's rule says,
// gives up instead of waiting for good, and both go on.
TEST(InterfaceThreadTest, CallerHoldingItsLockIsServedWhileTheInterfaceThreadTriesIt) {
    BLocker looperLock("looper");
    status_t tried = B_OK;
    std::thread looper([&] {
        looperLock.Lock();
        InterfaceThread::Call([&] { tried = looperLock.LockWithTimeout(20000); });
        looperLock.Unlock();
    });
    looper.join();
    EXPECT_EQ(tried, B_TIMED_OUT);
    InterfaceThread::Call([&] { tried = looperLock.LockWithTimeout(20000); });
    EXPECT_EQ(tried, B_OK);
    InterfaceThread::Call([&] { looperLock.Unlock(); });
}

// A posted call runs later, after what was queued before it, and a post made
// on the interface thread waits for nothing, not even for itself.
TEST(InterfaceThreadTest, PostReturnsAtOnceAndRunsTheCallInOrder) {
    std::vector<int> order; // touched only on the interface thread
    std::promise<void> blocker;
    std::shared_future<void> release = blocker.get_future().share();
    // Holds the interface thread until the posts below are queued.
    ASSERT_TRUE(InterfaceThread::Post([release] { release.wait(); }));
    ASSERT_TRUE(InterfaceThread::Post([&order] { order.push_back(1); }));
    ASSERT_TRUE(InterfaceThread::Post([&order] {
        InterfaceThread::Post([&order] { order.push_back(3); });
        order.push_back(2);
    }));
    blocker.set_value();
    std::vector<int> seen;
    for (int attempt = 0; attempt < 1000 && seen.size() < 3; attempt++) {
        InterfaceThread::Call([&] { seen = order; });
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}
