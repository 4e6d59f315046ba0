// ChaffwickServer: the program entry.
#include "CWKApp.h"
#include "CommanderLooper.h"
#include "ErrorReporting.h"
#include "Globals.h"
#include "UsageText.h"

#include <Messenger.h>
#include <OS.h>

#include <iostream>

// The arguments themselves reach the application through the platform, as
// ArgvReceived.
int main(int argc, char** /*argv*/) {
    g_CommandLineMode = argc >= 2;
    if (!g_CommandLineMode)
        PrintUsage(std::cout);

    g_CommanderLooperPntr = new CommanderLooper;
    g_CommanderMessenger = new BMessenger(g_CommanderLooperPntr);
    g_CommanderLooperPntr->Run();

    {
        CWKApp app;
        if (app.InitCheck() == B_OK) {
            app.LoadSaveSettings(true);
            app.Run();
        }

        if (g_CommanderLooperPntr != nullptr) {
            const status_t status = g_CommanderLooperPntr->PostMessage(B_QUIT_REQUESTED);
            if (status != B_OK)
                DisplayErrorMessage("Unable to ask the command looper to quit", status, nullptr);
            snooze(100000); // let it finish
        }
        std::cerr << "ChaffwickServer shutting down..." << std::endl;
    }
    return 0;
}
