// SIGINT, SIGTERM and SIGHUP ask the run to stop: the back ends then end it the way closing
// the window does, so the end sequence runs instead of the process dying half torn down.
// On Windows (win32/stop_signals.cpp) the console's Ctrl+C, Ctrl+Break and close, and the
// end of the session, do the same.
#pragma once

// Installs the handlers (without SA_RESTART, so a blocking read returns), and ignores SIGPIPE:
// a reader that goes away must not kill the program while it writes a report. Call once,
// early.
void installStopSignals();

// A stop signal has arrived since installStopSignals.
bool stopRequested();
