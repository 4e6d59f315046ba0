// A time-out in microseconds fixed as a point on the steady clock, so that
// several waits in a row share one limit. B_INFINITE_TIMEOUT, or any time-out
// too long to be a point in time, never passes; a negative one is taken as 0.
#pragma once

#include <SupportDefs.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace BPrivate {

class Deadline {
public:
    using Clock = std::chrono::steady_clock;

    explicit Deadline(bigtime_t timeout) {
        const Clock::time_point now = Clock::now();
        const auto limit =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::time_point::max() - now);
        m_Infinite = timeout >= limit.count();
        m_Immediate = timeout <= 0;
        if (!m_Infinite)
            m_Limit = now + std::chrono::microseconds(std::max<bigtime_t>(timeout, 0));
    }

    // No time to wait at all: what would have to wait fails at once.
    bool IsImmediate() const { return m_Immediate; }

    // The milliseconds that poll() takes: -1 without a limit, rounded up so a
    // wait never ends before the limit.
    int PollMilliseconds() const {
        if (m_Infinite)
            return -1;
        const auto left = m_Limit - Clock::now();
        if (left <= Clock::duration::zero())
            return 0;
        const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        return int(std::min<decltype(milliseconds)>(milliseconds, 1 << 30));
    }

    // Waits on condition until ready() holds or the limit passes; whether
    // ready() holds at the end.
    template <typename Predicate>
    bool Wait(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
              Predicate ready) const {
        if (m_Infinite) {
            condition.wait(lock, ready);
            return true;
        }
        return condition.wait_until(lock, m_Limit, ready);
    }

private:
    bool m_Infinite = true;
    bool m_Immediate = false;
    Clock::time_point m_Limit;
};

} // namespace BPrivate
