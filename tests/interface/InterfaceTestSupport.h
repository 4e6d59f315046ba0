// Helpers for the tests of the controls, menus and file panels: a looper
// that keeps copies of what it receives, waits with a bound, and actions run
// on the interface thread.
#pragma once

#include <InterfaceThread.h>
#include <Looper.h>
#include <Message.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace interface_test {

// Long enough for any wait that is to succeed on a loaded machine.
constexpr auto kPatience = std::chrono::seconds(10);

// Runs make in a thread of its own and returns what it made. Qt adopts any
// thread that makes one of its objects (a picture makes one), and the main
// thread, adopted, is never given back at exit: the leak checker would see it.
template <typename Make> auto InOtherThread(Make make) {
    return std::async(std::launch::async, make).get();
}

// Waits until ready() holds, checking it on the interface thread; whether it
// came to hold in time.
inline bool WaitOnInterfaceThread(const std::function<bool()>& ready) {
    const auto limit = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
        bool done = false;
        BPrivate::InterfaceThread::Call([&] { done = ready(); });
        if (done) {
            return true;
        }
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A running looper that keeps a copy of every message it receives. Make it
// with new; Quit deletes it.
class Inbox : public BLooper {
public:
    Inbox() : BLooper("inbox") { Run(); }

    void MessageReceived(BMessage* message) override {
        {
            std::lock_guard guard(m_Mutex);
            m_Messages.push_back(*message);
        }
        m_Changed.notify_all();
    }

    // The first count messages, once they are in; fewer when they do not come.
    std::vector<BMessage> WaitFor(size_t count) {
        std::unique_lock guard(m_Mutex);
        m_Changed.wait_for(guard, kPatience, [&] { return m_Messages.size() >= count; });
        return m_Messages;
    }

    // The messages received before the first one with that what-code, once
    // it is in; all so far when it does not come.
    std::vector<BMessage> WaitForCode(uint32 what) {
        std::unique_lock guard(m_Mutex);
        auto found = m_Messages.end();
        m_Changed.wait_for(guard, kPatience, [&] {
            found = std::find_if(m_Messages.begin(), m_Messages.end(),
                                 [what](const BMessage& message) { return message.what == what; });
            return found != m_Messages.end();
        });
        return std::vector<BMessage>(m_Messages.begin(), found);
    }

    // Quits the looper, which deletes it.
    void Close() {
        Lock();
        Quit();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::vector<BMessage> m_Messages;
};

} // namespace interface_test
