// The interface thread and its QApplication; see InterfaceThread.h.
#include "InterfaceThread.h"

#include "CursorDisplay.h"
#include "WindowIcon.h"

#include <AppCursor.h>
#include <ProgramEnd.h>

#include <QApplication>
#include <QPixmapCache>
#include <QPointingDevice>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/eventfd.h>
#include <unistd.h>

namespace BPrivate {

namespace {

QtMessageHandler s_QtHandler = nullptr;

// Keeps the error stream of a headless server or a command line free of Qt's
// notes (such as an unsupported window hint on the offscreen platform).
void ReportSeriousMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtCriticalMsg && type != QtFatalMsg) {
        return;
    }
    if (s_QtHandler != nullptr) {
        s_QtHandler(type, context, text);
    } else {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
}

void WakeUp(int counter) {
    const uint64_t one = 1;
    // Fails only when the counter is full, and then the thread wakes anyway.
    [[maybe_unused]] ssize_t written = write(counter, &one, sizeof one);
}

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Qt's platforms to try in order: the one the user chose, or the display's,
// and then always the offscreen one, so that starting never fails.
std::string PlatformsToTry() {
    std::string platforms;
    if (IsSet("QT_QPA_PLATFORM")) {
        platforms = std::string(std::getenv("QT_QPA_PLATFORM")) + ";";
    } else {
        if (IsSet("WAYLAND_DISPLAY")) {
            platforms += "wayland;";
        }
        if (IsSet("DISPLAY")) {
            platforms += "xcb;";
        }
    }
    return platforms + "offscreen";
}

} // namespace

InterfaceThread::InterfaceThread()
    : m_Platforms(PlatformsToTry()), m_WakeUp(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (m_WakeUp < 0) {
        return;
    }
    s_QtHandler = qInstallMessageHandler(ReportSeriousMessages);
    std::promise<void> started;
    m_Thread = std::thread([this, &started] { Main(started); });
    started.get_future().wait();
    AtProgramEnd([this] { Stop(); });
}

InterfaceThread::~InterfaceThread() {
    Stop();
}

void InterfaceThread::Stop() {
    if (IsCurrent()) {
        return; // the thread cannot wait for its own end
    }
    {
        std::lock_guard lock(m_Mutex);
        if (m_Stopped || !m_Thread.joinable()) {
            return;
        }
        m_Stopped = true;
    }
    AppCursor::SetHandler({});
    // exit, not quit: quit asks the windows to close first and gives up when
    // one refuses, as an alert that no key may close does.
    QMetaObject::invokeMethod(
        m_Application, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    m_Thread.join();
    std::lock_guard lock(m_Mutex);
    for (QueuedCall& dropped : m_Calls) {
        if (dropped.done != nullptr) {
            dropped.done->set_value(false);
        }
    }
    m_Calls.clear();
}

InterfaceThread& InterfaceThread::Instance() {
    static InterfaceThread instance;
    return instance;
}

void InterfaceThread::Main(std::promise<void>& started) {
    // QApplication keeps argc and argv, so they live as long as it does.
    char name[] = "ChaffwickInterface";
    char option[] = "-platform";
    int argc = 3;
    char* argv[] = {name, option, m_Platforms.data(), nullptr};
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The instance of this class ends at exit, before every static that was
    // made while it was being constructed and after every later one. Qt
    // makes its list of input devices when the first device is asked for, and
    // QApplication's end needs that list: make it now, so it outlives us.
    QPointingDevice::primaryPointingDevice();
    QInputDevice::primaryKeyboard();
    // Likewise Qt's pixmap cache, which icons and styles fill: made now (a
    // look-up makes it), it ends after us; emptied below before the thread
    // ends, it then has no timer left that the main thread would have to stop
    // (making Qt adopt that thread for good).
    QPixmap unused;
    QPixmapCache::find(QString(), &unused);
    // The calls run from posted events rather than from the notifier itself,
    // since a notifier is not dispatched again while its handler runs.
    QSocketNotifier wakeUp(m_WakeUp, QSocketNotifier::Read);
    QObject::connect(&wakeUp, &QSocketNotifier::activated, &application, [this] {
        // Clears the counter for the next wake-up.
        uint64_t count = 0;
        [[maybe_unused]] ssize_t cleared = read(m_WakeUp, &count, sizeof count);
        PostRun();
    });
    m_Application = &application;
    m_ThreadId = std::this_thread::get_id();
    WindowIcon::Install();
    InstallCursorHandler();
    started.set_value();
    QApplication::exec();
    QPixmapCache::clear();
}

bool InterfaceThread::Call(const std::function<void()>& call) {
    InterfaceThread& thread = Instance();
    if (thread.m_WakeUp < 0) {
        return false;
    }
    if (std::this_thread::get_id() == thread.m_ThreadId) {
        call();
        return true;
    }
    std::promise<bool> done;
    std::future<bool> ran = done.get_future();
    return thread.Queue({call, &done}) && ran.get();
}

bool InterfaceThread::Post(std::function<void()> call) {
    InterfaceThread& thread = Instance();
    if (thread.m_WakeUp < 0) {
        return false;
    }
    return thread.Queue({std::move(call), nullptr});
}

bool InterfaceThread::Queue(QueuedCall call) {
    {
        std::lock_guard lock(m_Mutex);
        if (m_Stopped) {
            return false;
        }
        m_Calls.push_back(std::move(call));
    }
    WakeUp(m_WakeUp);
    return true;
}

// The handler runs in the thread that sets the cursor, so it only posts; it
// must not reach Instance(), which is still being made when it first runs.
void InterfaceThread::InstallCursorHandler() {
    AppCursor::SetHandler([this](const BCursor* cursor) {
        std::optional<BCursor> shown;
        if (cursor != nullptr) {
            shown = *cursor;
        }
        Queue({[shown] { CursorDisplay::Show(shown ? &*shown : nullptr); }, nullptr});
    });
}

// Runs the next queued call, first posting a run for the one after it, so that
// a call which opens a modal dialog (a nested event loop) lets later calls in.
void InterfaceThread::RunQueuedCalls() {
    QueuedCall next{{}, nullptr};
    bool more = false;
    {
        std::lock_guard lock(m_Mutex);
        if (m_Calls.empty()) {
            return;
        }
        next = std::move(m_Calls.front());
        m_Calls.pop_front();
        more = !m_Calls.empty();
    }
    if (more) {
        PostRun();
    }
    next.call();
    if (next.done != nullptr) {
        next.done->set_value(true);
    }
}

void InterfaceThread::PostRun() {
    QMetaObject::invokeMethod(
        m_Application, [this] { RunQueuedCalls(); }, Qt::QueuedConnection);
}

bool InterfaceThread::IsCurrent() {
    return std::this_thread::get_id() == Instance().m_ThreadId;
}

} // namespace BPrivate
