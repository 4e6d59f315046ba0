// BApplication: the application object. It owns the message loop, run in
// the thread that calls Run, registers the program under its signature and
// enforces single launch across processes.
#pragma once

#include "Cursor.h"
#include "Looper.h"
#include "Messenger.h"

#include <memory>

class BWindow;

namespace BPrivate {
class AppRegistration;
class PulseTimer;
} // namespace BPrivate

class BResources;

class BApplication : public BLooper {
public:
    // Registers the signature. When a copy with the same signature already
    // runs, the launch arguments and file references are handed to it and
    // InitCheck reports B_ALREADY_RUNNING. B_BAD_VALUE for a signature that is
    // not an "application/..." type.
    explicit BApplication(const char* signature);
    BApplication(const char* signature, status_t* error);
    ~BApplication() override;

    status_t InitCheck() const { return m_InitStatus; }
    // What failed, with the path concerned, when InitCheck reports neither
    // B_OK nor B_ALREADY_RUNNING; empty otherwise.
    const char* InitFailure() const { return m_InitFailure.String(); }
    const char* Signature() const { return m_Signature.String(); }

    // Delivers the launch arguments (ArgvReceived, when there are any beyond
    // the program name) and file references (RefsReceived), then
    // ReadyToRun, and runs the message loop in the calling thread until the
    // application quits. Returns the thread's id.
    thread_id Run() override;
    // Ends the loop after the current message. In a program whose entry
    // takes the termination signals, the first one does the same once the
    // messages queued before it are handled (TerminationSignals.h).
    void Quit() override;
    // Asks each window, in this thread with the window locked, and quits
    // those that agree; false when one refuses or is too busy to be locked
    // within a moment (it is asked again at the next request).
    bool QuitRequested() override;

    // The windows of the process that exist now.
    int32 CountWindows() const;
    BWindow* WindowAt(int32 index) const;

    virtual void ReadyToRun();
    virtual void ArgvReceived(int32 argc, char** argv);
    virtual void RefsReceived(BMessage* message);
    virtual void AboutRequested();
    virtual void Pulse();

    // B_PULSE is sent to the application at this interval once it is set;
    // 0 stops it.
    void SetPulseRate(bigtime_t rate);

    // The cursor and the resources.
    // Shows cursor over the program's windows (null or
    // B_CURSOR_SYSTEM_DEFAULT: the system's own). Never waits, whatever sync
    // says, and never starts the interface kit: before it runs the cursor is
    // only recorded.
    void SetCursor(const BCursor* cursor, bool sync = true);
    // The program's resources (Resources.h).
    static BResources* AppResources();

    void MessageReceived(BMessage* message) override;
    void DispatchMessage(BMessage* message, BHandler* handler) override;
    BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 what,
                               const char* property) override;
    status_t GetSupportedSuites(BMessage* data) override;

private:
    BString m_Signature;
    status_t m_InitStatus = B_NO_INIT;
    BString m_InitFailure;
    bigtime_t m_PulseRate = 0;
    std::unique_ptr<BPrivate::AppRegistration> m_Registration; // while this copy serves
    std::unique_ptr<BPrivate::PulseTimer> m_PulseTimer;
};

extern BApplication* be_app;
extern BMessenger be_app_messenger;

namespace BPrivate {

// The program's launch arguments, as BApplication forwards and delivers
// them. The program entry of the layer records them (with "--open FILE..."
// taken out and turned into file references) before main runs.
void SetLaunchArguments(int argc, char** argv);

} // namespace BPrivate
