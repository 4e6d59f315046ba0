// A fixture for tests of the main window: each test gets its own temporary
// home and a running CWKApp in window mode (server mode off), whose
// ReadyToRun opens the real DatabaseWindow. The application records every
// scripting command it carries out, the file references it receives and the
// about requests, so that a test drives the controls as a person would and
// checks what reached the application.
#pragma once

#include "CWKApp.h"
#include "MessagingTestSupport.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

class BView;
class ControlsView;
class DatabaseWindow;
class QWidget;

class RecordingApp : public CWKApp {
public:
    explicit RecordingApp(messaging_test::Recorder* events) : m_Events(events) {}

    // Records "PSET PurgeAge 42" once the command has been carried out.
    void MessageReceived(BMessage* message) override;
    // Records "refs PATH" for each file.
    void RefsReceived(BMessage* message) override;
    void AboutRequested() override;

private:
    messaging_test::Recorder* m_Events;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the application, whose ReadyToRun opens the window in window
    // mode; waits for the window unless in command-line mode, then sends
    // reports to the error stream.
    void Start();

    DatabaseWindow* Window() const { return m_Window; }
    ControlsView* Controls() const;
    // A view of the window by name.
    template <typename View> View* Find(const char* name) const {
        return dynamic_cast<View*>(FindView(name));
    }
    BView* FindView(const char* name) const;

    // Runs call with the window locked, in the test's thread.
    void WithWindow(const std::function<void()>& call);
    // Runs call with the application locked: the fields it changes are
    // otherwise the application thread's.
    void WithApp(const std::function<void()>& call);
    // One poll of the controls view, now.
    void Poll();

    // Input as a person gives it, on the interface thread: a click on the
    // view's widget, text typed into a text control followed by Enter.
    void Click(const char* viewName);
    void TypeAndEnter(const char* viewName, const char* text);
    // Carries out a scripting command and waits for its reply.
    void Command(BMessage& command);

    // Waits until the application has recorded the event.
    bool WaitForEvent(const std::string& event);
    std::vector<std::string> Events() const { return m_Events.Events(); }

    testing_support::TemporaryHome m_Home;
    messaging_test::Recorder m_Events;
    std::unique_ptr<RecordingApp> m_App;
    std::thread m_Runner;
    DatabaseWindow* m_Window = nullptr;
};

// The widget of a view; only on the interface thread.
QWidget* WidgetOf(BView* view);
