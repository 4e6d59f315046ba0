#include "TerminationSignals.h"

#include "HandlerRegistry.h"
#include "LocalTarget.h"
#include "LooperPort.h"
#include "Message.h"

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace BPrivate {

namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};
// The signal that ends the process at once, counted from the first.
constexpr int kSignalThatEndsAtOnce = 3;

sigset_t g_InheritedMask; // as the program was started

void RestoreInheritedMask() {
    pthread_sigmask(SIG_SETMASK, &g_InheritedMask, nullptr);
}

// The termination signals that the program was not started to ignore.
sigset_t SignalsToTake() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : kTerminationSignals) {
        struct sigaction action;
        if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN)
            sigaddset(&signals, signal);
    }
    return signals;
}

[[noreturn]] void EndAsTheSignalWould(int signal) {
    ::signal(signal, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(signal);
    _exit(128 + signal); // not reached: the default action ends the process
}

// The request never waits for room in the queue, so that a busy application
// cannot hold up the next signal. An application that takes no more
// messages is quitting already.
void AskApplicationToQuit(int32 application) {
    LocalTarget(application, kPreferredHandler)
        .DeliverBeyondCapacity(BMessage(kQuitOnSignal), ReplyRoute());
}

void TakeSignals(sigset_t signals) {
    for (int count = 1;; count++) {
        int signal;
        while ((signal = sigwaitinfo(&signals, nullptr)) < 0 && errno == EINTR) {
        }
        if (signal < 0)
            return;
        // The second signal is ignored even when the application has gone
        // meanwhile: it may arrive after a quick shut-down has finished.
        const int32 application = HandlerRegistry::Default().ApplicationToken();
        if ((count == 1 && application == kNoToken) || count >= kSignalThatEndsAtOnce)
            EndAsTheSignalWould(signal);
        if (count == 1)
            AskApplicationToQuit(application);
    }
}

} // namespace

void TakeTerminationSignals() {
    const sigset_t signals = SignalsToTake();
    pthread_sigmask(SIG_BLOCK, &signals, &g_InheritedMask);
    pthread_atfork(nullptr, nullptr, RestoreInheritedMask);
    std::thread([signals] { TakeSignals(signals); }).detach();
}

} // namespace BPrivate
