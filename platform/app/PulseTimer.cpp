/*
 * A thread sleeps until the next deadline, posts a pulse if none is queued, and repeats until the
 * destructor stops and joins it.
 */
#include "PulseTimer.h"

#include "AppDefs.h"
#include "Looper.h"
#include "MessageQueue.h"

#include <algorithm>
#include <chrono>

namespace BPrivate {

// m_Thread is declared last, so the members Run uses are ready before it starts.
PulseTimer::PulseTimer(BLooper* looper, bigtime_t rate)
    : m_Looper(looper), m_Rate(rate), m_Thread([this] { Run(); }) {}

PulseTimer::~PulseTimer() {
    {
        // Without the lock, the notify could fall between Run's test and its sleep and be missed.
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Stopping = true;
    }
    m_Stopped.notify_all();
    m_Thread.join();
}

void PulseTimer::Run() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point next = Clock::now();
    std::unique_lock<std::mutex> guard(m_Mutex);
    for (;;) {
        // Counting from the previous deadline keeps small wake-up delays from adding up.
        next += std::chrono::microseconds(m_Rate);
        if (m_Stopped.wait_until(guard, next, [this] { return m_Stopping; }))
            return;
        // After a stall the pulses go on from now rather than catch up.
        next = std::max(next, Clock::now());
        if (m_Looper->MessageQueue()->FindMessage(B_PULSE) == nullptr)
            m_Looper->PostMessage(B_PULSE);
    }
}

} // namespace BPrivate
