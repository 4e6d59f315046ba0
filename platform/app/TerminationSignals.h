// Termination signals (SIGTERM, SIGINT, SIGHUP: logout, shutdown, Ctrl-C, a
// service manager) ask the application to quit at once, without
// QuitRequested, behind the messages already in its queue. The program entry
// blocks them before any other thread starts, so that every thread inherits
// the block, and one thread of the layer takes them: no work happens in a
// signal handler. The first signal asks the application to quit; a second is
// ignored, so that the shut-down and its saving finish; a third ends the
// process as the signal would have. Without an application, or for a program
// that does not call TakeTerminationSignals, a signal acts as it always does.
// A signal that the program was started with ignored (nohup) stays ignored.
#pragma once

#include <SupportDefs.h>

namespace BPrivate {

// The application receives this for the first termination signal and ends
// its loop.
constexpr uint32 kQuitOnSignal = FourCC('_', 'S', 'G', 'Q');

// Blocks the termination signals in the calling thread and starts the thread
// that takes them. Called once, by the program entry, before any other
// thread runs. Child processes start with the signal mask the program had.
void TakeTerminationSignals();

} // namespace BPrivate
