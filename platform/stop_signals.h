// SIGINT, SIGTERM and SIGHUP ask the run to stop: the back ends then end it the way closing
// the window does, so the end sequence runs instead of the process dying half torn down.
#pragma once

// Installs the handlers (without SA_RESTART, so a blocking read returns). Call once, early.
void installStopSignals();

// A stop signal has arrived since installStopSignals.
bool stopRequested();
