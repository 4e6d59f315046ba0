// Helpers for the tests of loopers, messengers and applications: events
// recorded across threads and waited for with a bound, and a gate that holds
// a handler until the test lets it go.
#pragma once

#include <AppDefs.h>
#include <Looper.h>
#include <Message.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace messaging_test {

// Long enough for any wait that is to succeed on a loaded machine.
constexpr auto kPatience = std::chrono::seconds(10);
constexpr double kPatienceSeconds = std::chrono::duration<double>(kPatience).count();

// Waits, with the same bound, until ready() holds; whether it does.
template <typename Predicate> bool WaitUntil(Predicate ready) {
    const auto limit = std::chrono::steady_clock::now() + kPatience;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Events recorded by any thread, in order.
class Recorder {
public:
    void Add(const std::string& event) {
        {
            std::lock_guard<std::mutex> guard(m_Mutex);
            m_Events.push_back(event);
        }
        m_Changed.notify_all();
    }

    // Waits until count events are in; false when they do not come in time.
    bool WaitForCount(size_t count) {
        std::unique_lock<std::mutex> guard(m_Mutex);
        return m_Changed.wait_for(guard, kPatience, [&] { return m_Events.size() >= count; });
    }

    std::vector<std::string> Events() const {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Events;
    }

private:
    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::vector<std::string> m_Events;
};

// Holds whoever waits until it is opened.
class Gate {
public:
    void Open() {
        {
            std::lock_guard<std::mutex> guard(m_Mutex);
            m_Open = true;
        }
        m_Changed.notify_all();
    }

    bool Wait() {
        std::unique_lock<std::mutex> guard(m_Mutex);
        return m_Changed.wait_for(guard, kPatience, [&] { return m_Open; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Open = false;
};

// The four characters of a what-code, for readable records.
inline std::string CodeText(uint32 what) {
    return std::string{char(what >> 24), char(what >> 16), char(what >> 8), char(what)};
}

// A looper that hands every message to a function of the test and records
// its destruction, with the thread it happened in.
class TestLooper : public BLooper {
public:
    using Handler = std::function<void(TestLooper*, BMessage*)>;

    explicit TestLooper(Recorder* recorder, Handler handler = nullptr, int32 capacity = 100)
        : BLooper("test looper", B_NORMAL_PRIORITY, capacity), m_Recorder(recorder),
          m_Handler(std::move(handler)) {}
    ~TestLooper() override {
        m_Recorder->Add("deleted in " +
                        std::string(find_thread(nullptr) == Thread() ? "own" : "other") +
                        " thread");
    }

    void MessageReceived(BMessage* message) override {
        if (m_Handler)
            m_Handler(this, message);
        else
            BLooper::MessageReceived(message);
    }

    bool QuitRequested() override { return m_AgreesToQuit; }
    void SetAgreesToQuit(bool agrees) { m_AgreesToQuit = agrees; }

private:
    Recorder* m_Recorder;
    Handler m_Handler;
    bool m_AgreesToQuit = true;
};

// An application of the test process running in a thread of its own for one
// test: it runs when it could claim its signature, and is asked to quit and
// waited for when the object goes.
template <typename App> class AppThread {
public:
    template <typename... Arguments>
    explicit AppThread(Arguments&&... arguments) : m_App(std::forward<Arguments>(arguments)...) {
        if (m_App.InitCheck() == B_OK)
            m_Thread = std::thread([this] { m_App.Run(); });
    }
    ~AppThread() { Stop(); }
    AppThread(const AppThread&) = delete;
    AppThread& operator=(const AppThread&) = delete;

    void Stop() {
        if (!m_Thread.joinable())
            return;
        m_App.PostMessage(B_QUIT_REQUESTED);
        m_Thread.join();
    }
    bool Running() const { return m_Thread.joinable(); }
    App& Get() { return m_App; }

private:
    App m_App;
    std::thread m_Thread;
};

} // namespace messaging_test
