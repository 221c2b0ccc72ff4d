// The calls of the platform contract that belong to the operating system rather than to a back
// end: the time of day and the process's standard streams. The native back ends (headless,
// the window core) stand on it, so that each implements only what is about its own host.
#pragma once

#include <cstdint>

#include "platform/contract/platform.h"
#include "platform/host/host.h"

class HostPlatform : public Platform {
public:
    // `streams`: what the run's standard streams are (standardStreams() for the program's).
    explicit HostPlatform(StreamFacts streams) : streams_(streams) {}

    // The host's local time of day.
    TimeOfDay timeOfDay() override { return clock_.now(); }
    // One byte to the real standard output (lost when it is closed or broken).
    void writeOutput(std::uint8_t byte) override { writeStandardOutput(byte); }
    StreamFacts streams() override { return streams_; }
    // A byte of the real standard input, waiting for it: while none is there the back end
    // waits its own way (waitForInput), and a run asked to end meanwhile ends the read
    // (InputByte::quitRun). The end of the input at its end or on an error.
    InputByte readInputByte() override;

protected:
    // Waits a short while, for standard input or for the host's events, whichever the back end
    // watches; true when the run is to end.
    virtual bool waitForInput() = 0;

private:
    HostClock clock_;
    StreamFacts streams_;
};
