// The entry of an application program, linked with -Wl,--wrap=main: the
// termination signals are taken by the layer from here on, the launch
// arguments are recorded, "--open FILE..." is taken out of them, and the
// program's own main gets what is left. When main returns, the kits end
// their own threads before the exit handlers run.
#include "Application.h"
#include "LaunchArguments.h"
#include "TerminationSignals.h"

#include <ProgramEnd.h>

extern "C" int __real_main(int argc, char** argv);

extern "C" int __wrap_main(int argc, char** argv) {
    BPrivate::TakeTerminationSignals(); // before any other thread starts
    BPrivate::SetLaunchArguments(argc, argv);
    const int remaining = BPrivate::LaunchArgumentCount();
    argv[remaining] = nullptr;
    const int status = __real_main(remaining, argv);
    BPrivate::RunProgramEnd();
    return status;
}
