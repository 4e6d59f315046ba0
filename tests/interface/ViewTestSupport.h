// Helpers for the tests of views and windows: a window made, shown and
// quit around a test, a window that records QuitRequested, and pixels of a
// view's image.
#pragma once

#include "../app/MessagingTestSupport.h"

#include <InterfaceThread.h>
#include <Messenger.h>
#include <View.h>
#include <ViewAccess.h>
#include <Window.h>

#include <QImage>
#include <QWidget>

#include <functional>
#include <mutex>
#include <string>

namespace view_test {

constexpr bigtime_t kPatienceMicroseconds = 10000000;

// A window for one test; quit (and so deleted) when the object goes.
class TestWindow {
public:
    explicit TestWindow(BRect frame, BWindow* window = nullptr)
        : m_Window(window != nullptr ? window : new BWindow(frame, "Test", B_TITLED_WINDOW, 0)) {
        m_Window->Unlock();
    }
    ~TestWindow() {
        m_Window->Lock();
        m_Window->Quit();
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    BWindow* Get() const { return m_Window; }
    void Locked(const std::function<void(BWindow*)>& action) const {
        m_Window->Lock();
        action(m_Window);
        m_Window->Unlock();
    }
    void Show() const {
        Locked([](BWindow* window) { window->Show(); });
    }
    // Waits until the window has drawn what was invalidated before.
    bool Drawn() const {
        return BPrivate::ViewAccess::WaitForUpdates(m_Window, kPatienceMicroseconds) == B_OK;
    }

private:
    BWindow* m_Window;
};

// Records each QuitRequested ("asked") and its deletion; agrees as *agree
// says, read under the window's lock.
class QuitWindow : public BWindow {
public:
    QuitWindow(BRect frame, messaging_test::Recorder* recorder, const bool* agree)
        : BWindow(frame, "Quit", B_TITLED_WINDOW, 0), m_Recorder(recorder), m_Agree(agree) {}
    ~QuitWindow() override { m_Recorder->Add("deleted"); }

    bool QuitRequested() override {
        m_Recorder->Add("asked");
        return *m_Agree;
    }

private:
    messaging_test::Recorder* m_Recorder;
    const bool* m_Agree;
};

// Records the hooks that input reaches, as text: "down 3,4", "key <bytes>"
// (with " modifiers <n>" when there are any), "focus on"/"focus off",
// "pulse", and the what-code of other messages, whose copies it keeps.
class RecordingView : public BView {
public:
    RecordingView(BRect frame, const char* name, messaging_test::Recorder* recorder,
                  uint32 flags = B_WILL_DRAW | B_NAVIGABLE)
        : BView(frame, name, B_FOLLOW_LEFT | B_FOLLOW_TOP, flags), m_Recorder(recorder) {}

    void MouseDown(BPoint where) override {
        Add("down " + std::to_string(int(where.x)) + "," + std::to_string(int(where.y)));
    }
    // The modifiers only when there are any.
    void KeyDown(const char* bytes, int32 numBytes) override {
        const int32 modifiers = Looper()->CurrentMessage()->GetInt32("modifiers", 0);
        Add("key " + std::string(bytes, size_t(numBytes)) +
            (modifiers != 0 ? " modifiers " + std::to_string(modifiers) : ""));
        BView::KeyDown(bytes, numBytes);
    }
    void MakeFocus(bool focus) override {
        Add(focus ? "focus on" : "focus off");
        BView::MakeFocus(focus);
    }
    void Pulse() override { Add("pulse"); }
    void MessageReceived(BMessage* message) override {
        if (message->what != B_KEY_DOWN) {
            {
                std::lock_guard guard(m_Mutex);
                m_Messages.push_back(*message);
            }
            Add(messaging_test::CodeText(message->what));
        }
        BView::MessageReceived(message);
    }

    std::vector<BMessage> Messages() {
        std::lock_guard guard(m_Mutex);
        return m_Messages;
    }

private:
    void Add(const std::string& event) { m_Recorder->Add(std::string(Name()) + ": " + event); }

    messaging_test::Recorder* m_Recorder;
    std::mutex m_Mutex;
    std::vector<BMessage> m_Messages;
};

inline QRgb Pixel(BView* view, int x, int y) {
    return BPrivate::ViewAccess::Image(view).pixel(x, y);
}

} // namespace view_test
