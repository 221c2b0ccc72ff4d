// The stop signals. A signal handler can only leave a mark for the program to find, so the
// one flag here is the single piece of process-wide state of the program.
#include "platform/stop_signals.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t stopSignalNumber = 0;

// The first signal is the one the exit status tells of.
extern "C" void onStopSignal(int signal) {
    if (stopSignalNumber == 0) stopSignalNumber = signal;
}

}  // namespace

void installStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool stopRequested() { return stopSignalNumber != 0; }

int stopSignal() { return stopSignalNumber; }
