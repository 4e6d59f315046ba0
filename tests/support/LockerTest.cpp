/*
 * Checks that BLocker counts the nested locks of one thread and keeps others out, and that
 * BAutolock releases it.
 */
#include <Locker.h>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

TEST(BLocker, IsRecursiveForItsOwner) {
    BLocker lock;
    EXPECT_TRUE(lock.Lock());
    EXPECT_TRUE(lock.Lock());
    EXPECT_EQ(lock.CountLocks(), 2);
    EXPECT_TRUE(lock.IsLocked());
    lock.Unlock();
    EXPECT_TRUE(lock.IsLocked());
    lock.Unlock();
    EXPECT_FALSE(lock.IsLocked());
    lock.Unlock(); // an unlock too many is ignored
    EXPECT_EQ(lock.CountLocks(), 0);
}

TEST(BLocker, TimesOutWhileAnotherThreadHoldsIt) {
    BLocker lock;
    ASSERT_TRUE(lock.Lock());
    std::atomic<status_t> status{B_OK};
    std::atomic<bool> othersSeeIt{true};
    std::thread other([&] {
        // The limit is in microseconds, so this waits 20 ms.
        status = lock.LockWithTimeout(20000);
        // IsLocked answers for the calling thread, hence false here although the main thread holds
        // the lock.
        othersSeeIt = lock.IsLocked();
    });
    // Joining before the Unlock below keeps the lock held for the whole wait.
    other.join();
    EXPECT_EQ(status.load(), B_TIMED_OUT);
    EXPECT_FALSE(othersSeeIt.load());
    lock.Unlock();

    std::thread again([&] {
        status = lock.LockWithTimeout(20000);
        lock.Unlock();
    });
    again.join();
    EXPECT_EQ(status.load(), B_OK);
}

TEST(BAutolock, ReleasesAtTheEndOfTheScope) {
    BLocker lock;
    {
        BAutolock hold(lock);
        EXPECT_TRUE(hold.IsLocked());
        EXPECT_TRUE(lock.IsLocked());
    }
    EXPECT_FALSE(lock.IsLocked());
    // The cast picks the constructor that takes a pointer.
    BAutolock none(static_cast<BLocker*>(nullptr));
    EXPECT_FALSE(none.IsLocked());
}
