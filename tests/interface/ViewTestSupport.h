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

#include <functional>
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

inline QRgb Pixel(BView* view, int x, int y) {
    return BPrivate::ViewAccess::Image(view).pixel(x, y);
}

} // namespace view_test
