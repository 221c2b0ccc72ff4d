// The host's clock and standard streams as the native back ends see them: local time to the
// hundredth, and byte-wise standard output and input on the real descriptors. One
// implementation per host system: host.cpp (POSIX) and win32/host.cpp.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/platform.h"

// The host's local time of day, hundredths included. The game reads the clock before every
// random draw, thousands of times a picture, so the calendar conversion is redone only when
// the second changes.
class HostClock {
public:
    TimeOfDay now();

private:
    std::time_t second_ = -1;
    TimeOfDay time_;
};

// The host's local date and time to the second (what screenshot names are made of).
std::tm localCalendar();

// Opens the null device on each of the standard streams (descriptors 0 to 2) that the
// program was started without, so that the first files it opens do not take their places:
// a recording opened as descriptor 1 would receive the game's output, one opened as 0 would
// be read as the keys. Each is opened for reading only, so writes to a stream that was closed
// still fail (and --help or --version says so). Call first, before anything is opened.
void openClosedStandardStreams();

// Whether standard input and output are redirected: a regular file, a pipe or a socket. A
// terminal or console, the null device and a closed or missing stream count as the console.
// So does a standard output that is the session's log the service manager names in the
// environment's JOURNAL_STREAM ("DEVICE:INODE"): a game started from a desktop menu writes
// there, and would otherwise treat a break or a fault as a batch run does and vanish from
// the screen at once.
StreamFacts standardStreams();

// One byte to descriptor 1. A closed or broken standard output loses the byte; the run goes
// on (the program ignores SIGPIPE, so a broken pipe is an error here, not a signal).
void writeStandardOutput(std::uint8_t byte);

// Waits at most `milliseconds` (0: not at all) for standard input to hold a byte or reach its
// end; true when readStandardInput would not block. A stop signal cuts the wait short.
bool standardInputReady(int milliseconds);

// One byte from descriptor 0, waiting for it; the end of input at its end or on an error.
InputByte readStandardInput();
