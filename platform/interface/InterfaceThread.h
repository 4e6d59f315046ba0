// The interface thread: the one thread on which every Qt object of the kit
// lives. It starts with the first call, runs the program's QApplication and
// ends, with the QApplication, when the program's main returns (see
// ProgramEnd.h), before the exit handlers destroy the statics that Qt uses.
//
// Without a display (no DISPLAY, no WAYLAND_DISPLAY) Qt's offscreen platform
// is used, and any platform that cannot start falls back to it, so the kit
// works on a headless machine. Qt's debug, information and warning chatter is
// dropped; its critical and fatal messages still reach the error stream.
//
// Why no wait can deadlock: the interface thread never waits for another
// thread. Code run on it never blocks on a looper's lock (it may try one with
// a time-out), never waits for a looper's reply and never waits for a caller.
// Only other threads wait for it, in Call. A cycle of waits would need the
// interface thread to wait for someone, so there is none through it, whatever
// locks the caller holds. A caller on the interface thread itself runs its
// call directly instead of waiting for itself.
#pragma once

#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

class QApplication;

namespace BPrivate {

class InterfaceThread {
public:
    // Runs call on the interface thread and returns once it has run. The call
    // must not wait for another thread (see above). False, with call not run,
    // when the interface thread could not be started or has ended.
    static bool Call(const std::function<void()>& call);
    // Queues call to run on the interface thread later and returns at once,
    // even on the interface thread itself. False, with call dropped, when the
    // interface thread could not be started.
    static bool Post(std::function<void()> call);
    static bool IsCurrent();

private:
    InterfaceThread();
    ~InterfaceThread();
    InterfaceThread(const InterfaceThread&) = delete;
    InterfaceThread& operator=(const InterfaceThread&) = delete;

    // A call waiting for the interface thread, and the caller's signal
    // (none for a posted call).
    struct QueuedCall {
        std::function<void()> call;
        std::promise<bool>* done; // true once run, false when dropped at the end
    };

    static InterfaceThread& Instance();
    void Main(std::promise<void>& started);
    void RunQueuedCalls();
    void PostRun();              // on the interface thread
    bool Queue(QueuedCall call); // false once the thread has ended
    // Ends the event loop and the thread; calls still queued are dropped.
    void Stop();
    // On the interface thread as it starts: the application's cursor and
    // window icon.
    void InstallCursorHandler();

    std::string m_Platforms;
    // Both set by the interface thread before the constructor returns.
    QApplication* m_Application = nullptr;
    std::thread::id m_ThreadId;
    // Callers queue their calls here and wake the interface thread through an
    // event counter, not through Qt's event queue, so that everything they
    // hand over is guarded by primitives that the thread sanitizer sees.
    int m_WakeUp = -1;
    std::mutex m_Mutex;
    std::deque<QueuedCall> m_Calls;
    bool m_Stopped = false;
    std::thread m_Thread;
};

} // namespace BPrivate
