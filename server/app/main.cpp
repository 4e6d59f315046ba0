// ChaffwickServer: the program entry.
#include "CWKApp.h"
#include "CommanderLooper.h"
#include "ErrorReporting.h"
#include "Globals.h"
#include "UsageText.h"

#include <Errors.h>
#include <Messenger.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

// How long the program waits for the command looper to end after the
// application has gone; it ends at once unless a command was cut short.
constexpr bigtime_t kCommanderEndTimeout = 5000000;
// How long the application, its loop ended, gives the command looper to
// finish before the application object goes. An idle looper ends at once.
constexpr bigtime_t kCommanderFinishTimeout = 100000;

// "--version" alone prints the program's version, before anything starts.
bool PrintsVersion(int argc, char** argv) {
    if (argc != 2 || strcmp(argv[1], "--version") != 0)
        return false;
    std::cout << "ChaffwickServer " CHAFFWICK_REVISION "\n";
    return true;
}

bool QuietStart() {
    const char* quiet = getenv("CHAFFWICK_QUIET");
    return quiet != nullptr && strcmp(quiet, "1") == 0;
}

} // namespace

// The arguments themselves reach the application through the platform, as
// ArgvReceived; only "--version" is looked at here. The exit status is 0, also when a running copy
// took the arguments over, and 1 when this copy could neither serve nor hand over.
int main(int argc, char** argv) {
    if (PrintsVersion(argc, argv))
        return 0;
    g_CommandLineMode = argc >= 2;
    g_QuietStart = QuietStart();
    if (!g_CommandLineMode && !g_QuietStart)
        PrintUsage(std::cout);

    g_CommanderLooperPntr = new CommanderLooper;
    g_CommanderMessenger = new BMessenger(g_CommanderLooperPntr);
    g_CommanderLooperPntr->Run();

    int exitStatus = 0;
    {
        CWKApp app;
        const status_t init = app.InitCheck();
        if (init == B_OK) {
            app.LoadSaveSettings(true);
            app.Run();
        } else if (init != B_ALREADY_RUNNING) {
            DisplayErrorMessage(app.InitFailure(), init, "Starting Error");
            exitStatus = 1;
        }

        if (g_CommanderLooperPntr != nullptr) {
            const status_t status = g_CommanderLooperPntr->PostMessage(B_QUIT_REQUESTED);
            if (status != B_OK)
                DisplayErrorMessage("Unable to ask the command looper to quit", status, nullptr);
            CommanderLooper::WaitUntilGone(kCommanderFinishTimeout);
        }
        std::cerr << "ChaffwickServer shutting down..." << std::endl;
    }
    CommanderLooper::WaitUntilGone(kCommanderEndTimeout);
    return exitStatus;
}
