/*
 * Runs the application in a thread of its own while the test's thread drives it, through the
 * locks, scripting messages and input on the interface thread. SetUp only builds the application;
 * Start runs it and finds the window, which the helpers for views and input need. What reaches the
 * application goes into m_Events, where WaitForEvent looks for it. The mode flags and the quit
 * countdown are globals, so TearDown puts them back for the next test.
 */
#include "WindowTestFixture.h"

#include "ControlsView.h"
#include "DatabaseWindow.h"
#include "Globals.h"

#include <Entry.h>
#include <InterfaceThread.h>
#include <ViewAccess.h>

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <filesystem>

#include <vector>

using messaging_test::CodeText;
using messaging_test::WaitUntil;

namespace {

// "PSET PurgeAge 42": the command, its property and its value.
std::string CommandRecord(BMessage* message) {
    const char* property = nullptr;
    int32 index = 0;
    // A message without a specifier is no scripting command; the empty record tells
    // MessageReceived to leave it out.
    if (message->GetCurrentSpecifier(&index, nullptr, nullptr, &property) != B_OK)
        return std::string();
    std::string record = CodeText(message->what) + " " + property;
    const char* text = nullptr;
    bool flag = false;
    int32 number = 0;
    // The first type that matches decides the form: a string is quoted, as in PSET TokenizeMode
    // "JustHeader", and a command without data ends after its property.
    if (message->FindString("data", &text) == B_OK)
        record += " \"" + std::string(text) + "\"";
    else if (message->FindBool("data", &flag) == B_OK)
        record += flag ? " true" : " false";
    else if (message->FindInt32("data", &number) == B_OK)
        record += " " + std::to_string(number);
    return record;
}

} // namespace

void RecordingApp::MessageReceived(BMessage* message) {
    // The text is taken before the handling, which may alter the message, but added after it, so a
    // test that sees the event can rely on the command's effect.
    const std::string record = CommandRecord(message);
    CWKApp::MessageReceived(message);
    if (!record.empty())
        m_Events->Add(record);
}

// The base class is not called: the files are recorded and nothing more is done with them.
void RecordingApp::RefsReceived(BMessage* message) {
    entry_ref ref;
    for (int32 index = 0; message->FindRef("refs", index, &ref) == B_OK; index++)
        m_Events->Add("refs " + std::string(BPath(&ref).Path()));
}

void RecordingApp::AboutRequested() {
    m_Events->Add("about");
}

void WindowTest::SetUp() {
    g_CommandLineMode = false;
    g_QuitCountdown = -1;
    // The settings folder, which holds the default database, as after a
    // first save of the settings.
    std::filesystem::create_directories(m_Home.ConfigDir() + "/Chaffwick");
    m_App = std::make_unique<RecordingApp>(&m_Events);
    ASSERT_EQ(m_App->InitCheck(), B_OK);
    m_App->DefaultSettings();
    m_App->m_SettingsHaveChanged = false;
    g_ServerMode = false;
}

void WindowTest::TearDown() {
    // Not joinable when the test never called Start or has joined the thread itself.
    if (m_Runner.joinable()) {
        // The windows quit first, without the application's lock, which a
        // window may be waiting for in a poll.
        std::vector<BWindow*> windows;
        WithApp([&] {
            for (int32 index = 0; index < m_App->CountWindows(); index++)
                windows.push_back(m_App->WindowAt(index));
        });
        // A window that can no longer be locked has already gone. Quit deletes the window together
        // with its lock, so no Unlock follows.
        for (BWindow* window : windows)
            if (window->Lock())
                window->Quit();
        WithApp([this] {
            m_App->SetPulseRate(0);
            m_App->Quit();
        });
        // The thread is still inside Run of this object, so it must end before the application is
        // destroyed.
        m_Runner.join();
    }
    m_App.reset();
    g_CommandLineMode = false;
    g_ServerMode = false;
    g_QuitCountdown = -1;
}

void WindowTest::Start() {
    m_Runner = std::thread([this] { m_App->Run(); });
    if (g_CommandLineMode)
        return;
    ASSERT_TRUE(WaitUntil([this] {
        bool found = false;
        WithApp([&] {
            // Another kind of window at index 0 makes the cast null, and the wait goes on.
            if (m_App->CountWindows() > 0)
                m_Window = dynamic_cast<DatabaseWindow*>(m_App->WindowAt(0));
            found = m_Window != nullptr;
        });
        return found;
    }));
    // From here on reports go to the error stream instead of alerts that
    // would wait for a person; the flag is read in the application thread.
    WithApp([] { g_CommandLineMode = true; });
}

ControlsView* WindowTest::Controls() const {
    return m_Window->m_ControlsViewPntr;
}

BView* WindowTest::FindView(const char* name) const {
    return m_Window->FindView(name);
}

// If the lock fails, call is not run and only this helper returns, so the caller's variables keep
// their values. The call must not quit the window, because Unlock still needs it.
void WindowTest::WithWindow(const std::function<void()>& call) {
    ASSERT_TRUE(m_Window->Lock());
    call();
    m_Window->Unlock();
}

void WindowTest::WithApp(const std::function<void()>& call) {
    ASSERT_TRUE(m_App->Lock());
    call();
    m_App->Unlock();
}

void WindowTest::Poll() {
    WithWindow([this] { Controls()->PollServerForChanges(); });
}

QWidget* WidgetOf(BView* view) {
    return BPrivate::ViewAccess::Widget(view);
}

void WindowTest::Click(const char* viewName) {
    BView* view = FindView(viewName);
    ASSERT_NE(view, nullptr) << viewName;
    BPrivate::InterfaceThread::Call([view] { QTest::mouseClick(WidgetOf(view), Qt::LeftButton); });
}

void WindowTest::TypeAndEnter(const char* viewName, const char* text) {
    BView* view = FindView(viewName);
    ASSERT_NE(view, nullptr) << viewName;
    BPrivate::InterfaceThread::Call([view, text] {
        // The view's widget may contain the line edit or be one itself.
        auto* field = WidgetOf(view)->findChild<QLineEdit*>();
        if (field == nullptr)
            field = qobject_cast<QLineEdit*>(WidgetOf(view));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        // With the old text selected, typing replaces it. An empty text types nothing, so Enter
        // then confirms the old value.
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    });
}

// Must not be called with the application locked: its thread could not handle the command and the
// reply would not come. A reply without an error field counts as a failure, through the default of
// -1.
void WindowTest::Command(BMessage& command) {
    BMessage reply;
    ASSERT_EQ(be_app_messenger.SendMessage(&command, &reply), B_OK);
    ASSERT_EQ(reply.GetInt32("error", -1), B_OK) << reply.GetString("message", "");
}

// Compares whole records, and an event recorded before the call satisfies it at once.
bool WindowTest::WaitForEvent(const std::string& event) {
    return WaitUntil([&] {
        for (const std::string& recorded : m_Events.Events())
            if (recorded == event)
                return true;
        return false;
    });
}
