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

// One byte to descriptor 1. A closed or broken standard output loses the byte; the run goes
// on (the program ignores SIGPIPE, so a broken pipe is an error here, not a signal).
void writeStandardOutput(std::uint8_t byte);

// One byte from descriptor 0, waiting for it; the end of input at its end or on an error.
InputByte readStandardInput();
