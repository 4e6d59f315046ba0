/*
 * Builds a recursive lock from a mutex, a condition variable, an owner and a count. The mutex
 * guards only the short reads and changes of owner and count; it is not held for as long as the
 * lock is. Threads that must wait sleep on the condition variable until the count is 0.
 */
#include "Locker.h"

#include <chrono>
#include <sys/syscall.h>
#include <unistd.h>

BLocker::BLocker(const char*) {}

bool BLocker::Lock() {
    return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}

status_t BLocker::LockWithTimeout(bigtime_t timeout) {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(m_Mutex);
    // The owner only deepens its hold, and owes one Unlock for each successful Lock.
    if (m_Count > 0 && m_Owner == self) {
        m_Count++;
        return B_OK;
    }
    auto isFree = [this] { return m_Count == 0; };
    if (timeout == B_INFINITE_TIMEOUT) {
        m_Released.wait(guard, isFree);
    } else if (!m_Released.wait_for(guard, std::chrono::microseconds(timeout < 0 ? 0 : timeout),
                                    isFree)) {
        return B_TIMED_OUT;
    }
    m_Owner = self;
    m_Count = 1;
    return B_OK;
}

void BLocker::Unlock() {
    std::lock_guard<std::mutex> guard(m_Mutex);
    // An unlock by a thread that does not hold the lock changes nothing.
    if (m_Count == 0 || m_Owner != std::this_thread::get_id())
        return;
    if (--m_Count == 0) {
        m_Owner = std::thread::id();
        m_Released.notify_one();
    }
}

bool BLocker::IsLocked() const {
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Count > 0 && m_Owner == std::this_thread::get_id();
}

int32 BLocker::CountLocks() const {
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Count;
}

thread_id find_thread(const char*) {
    return thread_id(syscall(SYS_gettid));
}
