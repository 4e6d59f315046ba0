#include "Application.h"

#include "AppCursor.h"
#include "AppDefs.h"
#include "AppRegistration.h"
#include "AppSignature.h"
#include "HandlerRegistry.h"
#include "LaunchArguments.h"
#include "LooperAccess.h"
#include "LooperPort.h"
#include "Message.h"
#include "MessageQueue.h"
#include "PropertyInfo.h"
#include "PulseTimer.h"
#include "Resources.h"
#include "ScriptingReplies.h"
#include "TerminationSignals.h"
#include "WindowRegistry.h"

#include <algorithm>
#include <string>
#include <vector>

using BPrivate::HandlerRegistry;
using BPrivate::LooperAccess;

BApplication* be_app = nullptr;
BMessenger be_app_messenger;

namespace {

// Pulses closer than this would keep a thread spinning for nothing.
constexpr bigtime_t kShortestPulseRate = 1000;

// How long the application waits for a busy window's lock when it asks the
// windows to quit; a window's thread may itself be waiting for the
// application, so a longer wait would only stall both.
constexpr bigtime_t kWindowLockTimeout = 100000;

constexpr const char* kApplicationSuite = "suite/vnd.Be-application";

// What the application answers about itself, besides what every handler does.
enum ApplicationProperty : int32 {
    kNameProperty,
};

property_info gApplicationProperties[] = {
    {"Name",
     {B_GET_PROPERTY},
     {B_DIRECT_SPECIFIER},
     "Returns the signature of the application.",
     0,
     {B_STRING_TYPE},
     {},
     {}},
    {},
};

std::vector<BMessage> LaunchMessages() {
    std::vector<BMessage> launch;
    BMessage message;
    if (BPrivate::MakeLaunchArgvMessage(&message))
        launch.push_back(message);
    if (BPrivate::MakeLaunchRefsMessage(&message))
        launch.push_back(message);
    return launch;
}

// Makes app the application of the process and claims its signature; a
// failure leaves what failed in *failure.
status_t BecomeApplication(BApplication* app,
                           std::unique_ptr<BPrivate::AppRegistration>* registration,
                           std::string* failure) {
    if (!BPrivate::IsValidAppSignature(app->Signature())) {
        *failure = std::string("\"") + app->Signature() + "\" is not an application signature";
        return B_BAD_VALUE;
    }
    if (be_app != nullptr) {
        *failure = "The process has an application already";
        return B_NOT_ALLOWED;
    }
    be_app = app;
    be_app_messenger = BMessenger(app);
    HandlerRegistry::Default().SetApplicationToken(LooperAccess::Token(app));
    return BPrivate::AppRegistration::Claim(app->Signature(), LaunchMessages(), registration,
                                            failure);
}

// ArgvReceived with the arguments of a B_ARGV_RECEIVED message; "argc"
// never counts more of them than there are.
void ReceiveArgv(BApplication* app, const BMessage* message) {
    type_code type = 0;
    int32 count = 0;
    if (message->GetInfo("argv", &type, &count) != B_OK || type != B_STRING_TYPE)
        return;
    const int32 argc = std::clamp(message->GetInt32("argc", count), int32(0), count);
    std::vector<std::string> arguments;
    for (int32 i = 0; i < argc; i++) {
        const char* argument = "";
        message->FindString("argv", i, &argument);
        arguments.emplace_back(argument);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    app->ArgvReceived(argc, argv.data());
}

// Whether the window has quit (or was gone already). A window that cannot be
// locked in time is left for the next request.
bool AskWindowToQuit(const BMessenger& window) {
    if (window.LockTargetWithTimeout(kWindowLockTimeout) != B_OK)
        return !window.IsValid();
    BLooper* looper = nullptr;
    window.Target(&looper);
    if (!looper->QuitRequested()) {
        looper->Unlock();
        return false;
    }
    looper->Quit();
    return true;
}

} // namespace

BApplication::BApplication(const char* signature) : BApplication(signature, nullptr) {}

// Unlike other loopers, the application is not left locked by its creator:
// Run, in whatever thread, takes the lock for each message.
BApplication::BApplication(const char* signature, status_t* error)
    : BLooper(signature), m_Signature(signature) {
    std::string failure;
    m_InitStatus = BecomeApplication(this, &m_Registration, &failure);
    m_InitFailure = failure.c_str();
    if (error != nullptr)
        *error = m_InitStatus;
    Unlock();
}

// be_app_messenger is left as it is: other threads may be using it, and it
// is no longer valid once the application is gone.
BApplication::~BApplication() {
    m_PulseTimer.reset();
    m_Registration.reset();
    if (be_app == this) {
        HandlerRegistry::Default().SetApplicationToken(BPrivate::kNoToken);
        be_app = nullptr;
    }
}

thread_id BApplication::Run() {
    const std::shared_ptr<BPrivate::LooperPort> port = HandlerRegistry::Default().PortOf(this);
    const thread_id thread = find_thread(nullptr);
    port->SetThread(thread);
    Lock();
    std::vector<BMessage> start = LaunchMessages();
    start.emplace_back(B_READY_TO_RUN);
    for (const BMessage& message : start) {
        if (!IsQuitting())
            LooperAccess::HandleMessage(this, new BMessage(message));
    }
    if (!IsQuitting()) {
        Unlock();
        Loop();
    }
    Unlock();
    m_PulseTimer.reset();
    // What is still queued will never be handled: its senders hear so now
    // (a reply owed goes as B_NO_REPLY), not only when the object goes, which
    // may be after a long save at exit. The ended loop takes no new messages.
    if (port->IsQuitting()) {
        while (BMessage* message = MessageQueue()->NextMessage())
            delete message;
    }
    port->SetThread(-1);
    return thread;
}

// The loop ends after the current message; Run returns and the application
// object stays.
void BApplication::Quit() {
    LooperAccess::EndLoop(this);
}

bool BApplication::QuitRequested() {
    for (const BPrivate::WindowRegistry::Entry& entry : BPrivate::WindowRegistry::Windows()) {
        if (!AskWindowToQuit(entry.messenger))
            return false;
    }
    return true;
}

int32 BApplication::CountWindows() const {
    return int32(BPrivate::WindowRegistry::Windows().size());
}

BWindow* BApplication::WindowAt(int32 index) const {
    const std::vector<BPrivate::WindowRegistry::Entry> windows =
        BPrivate::WindowRegistry::Windows();
    if (index < 0 || size_t(index) >= windows.size())
        return nullptr;
    return windows[size_t(index)].window;
}

void BApplication::ReadyToRun() {}

void BApplication::ArgvReceived(int32, char**) {}

void BApplication::RefsReceived(BMessage*) {}

void BApplication::AboutRequested() {}

void BApplication::Pulse() {}

void BApplication::SetPulseRate(bigtime_t rate) {
    m_PulseTimer.reset();
    m_PulseRate = rate > 0 ? std::max(rate, kShortestPulseRate) : 0;
    if (m_PulseRate > 0)
        m_PulseTimer = std::make_unique<BPrivate::PulseTimer>(this, m_PulseRate);
}

// The cursor and the resources.

void BApplication::SetCursor(const BCursor* cursor, bool) {
    BPrivate::AppCursor::Set(cursor);
}

BResources* BApplication::AppResources() {
    static BResources resources;
    return &resources;
}

void BApplication::MessageReceived(BMessage* message) {
    if (BPrivate::MatchCurrentSpecifier(message, gApplicationProperties) == kNameProperty) {
        BPrivate::ReplyResult(message, Signature());
        return;
    }
    BLooper::MessageReceived(message);
}

void BApplication::DispatchMessage(BMessage* message, BHandler* handler) {
    if (handler != this) {
        BLooper::DispatchMessage(message, handler);
        return;
    }
    switch (message->what) {
    case B_ARGV_RECEIVED:
        ReceiveArgv(this, message);
        break;
    case B_REFS_RECEIVED:
        RefsReceived(message);
        break;
    case B_READY_TO_RUN:
        ReadyToRun();
        break;
    case B_PULSE:
        Pulse();
        break;
    case B_ABOUT_REQUESTED:
        AboutRequested();
        break;
    case BPrivate::kQuitOnSignal:
        Quit();
        break;
    default:
        BLooper::DispatchMessage(message, handler);
        break;
    }
}

BHandler* BApplication::ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier,
                                         int32 what, const char* property) {
    if (BPropertyInfo(gApplicationProperties)
            .FindMatch(message, index, specifier, what, property) >= 0)
        return this;
    return BLooper::ResolveSpecifier(message, index, specifier, what, property);
}

status_t BApplication::GetSupportedSuites(BMessage* data) {
    const status_t status =
        add_supported_suite(data, kApplicationSuite, BPropertyInfo(gApplicationProperties));
    return status == B_OK ? BLooper::GetSupportedSuites(data) : status;
}
