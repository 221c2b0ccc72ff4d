// The stop requests of a Windows console: Ctrl+C, Ctrl+Break, the console window closed, the
// user logging off and the system shutting down. The console calls the handler on a thread
// of its own, which leaves the mark and wakes the program's thread from its message wait. A
// window's own end of the session arrives as a window message (see win32/window.cpp).
#include "platform/stop_signals.h"

#include "platform/win32/windows_api.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<int> stopMark{0};
std::atomic<DWORD> programThread{0};

// The signal a POSIX host would send for the same request.
int signalOf(DWORD event) {
    if (event == CTRL_C_EVENT) return SIGINT;
    if (event == CTRL_BREAK_EVENT) return SIGBREAK;
    return SIGTERM;
}

BOOL WINAPI onConsoleEvent(DWORD event) {
    int none = 0;
    stopMark.compare_exchange_strong(none, signalOf(event));
    PostThreadMessageW(programThread, WM_NULL, 0, 0);
    // When this handler returns from a close, a logoff or a shutdown the system ends the
    // process at once; holding it here lets the run end by itself first (the system waits some
    // seconds before it ends the process anyway).
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(INFINITE);
    return TRUE;
}

}  // namespace

void installStopSignals() {
    programThread = GetCurrentThreadId();
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

bool stopRequested() { return stopMark != 0; }

int stopSignal() { return stopMark; }
