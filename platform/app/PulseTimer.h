// Posts B_PULSE to a looper at a steady rate, from a thread of its own. A
// pulse is left out while the one before still waits in the queue, so that a
// busy looper does not find a pile of them.
#pragma once

#include <SupportDefs.h>

#include <condition_variable>
#include <mutex>
#include <thread>

class BLooper;

namespace BPrivate {

class PulseTimer {
public:
    // The looper must outlive the timer.
    PulseTimer(BLooper* looper, bigtime_t rate);
    ~PulseTimer();
    PulseTimer(const PulseTimer&) = delete;
    PulseTimer& operator=(const PulseTimer&) = delete;

private:
    void Run();

    BLooper* m_Looper;
    bigtime_t m_Rate;
    std::mutex m_Mutex;
    std::condition_variable m_Stopped;
    bool m_Stopping = false;
    std::thread m_Thread;
};

} // namespace BPrivate
