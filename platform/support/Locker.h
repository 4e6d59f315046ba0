// BLocker: a recursive lock that can be taken with a time-out, and BAutolock,
// which holds a locker for the life of a scope.
#pragma once

#include "SupportDefs.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class BLocker {
public:
    explicit BLocker(const char* name = nullptr);
    BLocker(const BLocker&) = delete;
    BLocker& operator=(const BLocker&) = delete;

    bool Lock();
    // B_OK, or B_TIMED_OUT when the lock could not be had within the time-out.
    status_t LockWithTimeout(bigtime_t timeout);
    void Unlock();

    bool IsLocked() const; // by the calling thread
    int32 CountLocks() const;

private:
    mutable std::mutex m_Mutex;
    std::condition_variable m_Released;
    std::thread::id m_Owner;
    int32 m_Count = 0;
};

class BAutolock {
public:
    explicit BAutolock(BLocker& locker) : m_Locker(&locker), m_Locked(locker.Lock()) {}
    explicit BAutolock(BLocker* locker)
        : m_Locker(locker), m_Locked(locker != nullptr && locker->Lock()) {}
    ~BAutolock() {
        if (m_Locked)
            m_Locker->Unlock();
    }
    BAutolock(const BAutolock&) = delete;
    BAutolock& operator=(const BAutolock&) = delete;

    bool IsLocked() const { return m_Locked; }

private:
    BLocker* m_Locker;
    bool m_Locked;
};

// The kernel thread id of the calling thread.
thread_id find_thread(const char* name);
