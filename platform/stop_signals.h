// SIGINT, SIGTERM, SIGHUP and SIGQUIT ask the run to stop: the back ends then end it the way
// closing the window does, so the end sequence runs and every file the run writes is finished
// (or removed) instead of the process dying half torn down. On Windows
// (win32/stop_signals.cpp) the console's Ctrl+C, Ctrl+Break and close, and the end of the
// session, do the same.
#pragma once

// Installs the handlers (without SA_RESTART, so a blocking read returns), and ignores SIGPIPE
// and SIGXFSZ: a reader that goes away must not kill the program while it writes a report, and
// a file that outgrows the size limit (ulimit -f) is a write that fails with EFBIG, reported
// like a full disk, not a death that leaves the files cut short. Call once, early.
void installStopSignals();

// A stop signal has arrived since installStopSignals.
bool stopRequested();

// The number of the first stop signal that arrived, 0 while none has: the program then exits
// with 128 plus it, as a shell reports a process that a signal ended. On Windows: SIGINT for
// Ctrl+C, SIGBREAK for Ctrl+Break, SIGTERM for a closed console or the end of the session.
int stopSignal();
