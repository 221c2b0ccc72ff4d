// The host's clock and standard streams as the native back ends see them: local time to the
// hundredth, and byte-wise standard output and input on the real descriptors.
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

// Whether descriptor `fd` counts as redirected: a regular file, a pipe or a socket does; a
// terminal, /dev/null or a closed descriptor count as the console. So does the session's log
// that the service manager names in `journalStream` ("DEVICE:INODE" in decimal, as the
// environment's JOURNAL_STREAM gives it; nullptr or anything else names no stream): a game
// started from a desktop menu writes its standard output there, and would otherwise treat a
// break or a fault as a batch run does and vanish from the screen at once.
bool isRedirected(int fd, const char* journalStream);

// Standard input and output as the game takes them, by the rule above for JOURNAL_STREAM
// (the session's log is an output stream: the rule applies to standard output only).
StreamFacts standardStreamFacts();

// One byte to descriptor 1. A closed or broken standard output loses the byte; the run goes
// on (the program ignores SIGPIPE, so a broken pipe is an error here, not a signal).
void writeStandardOutput(std::uint8_t byte);

// One byte from descriptor 0, waiting for it; the end of input at its end or on an error.
InputByte readStandardInput();
