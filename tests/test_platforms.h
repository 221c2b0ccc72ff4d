// Hosts for tests and fuzz targets that stub the platform: one that does nothing, for tests to
// derive from and give the one or two calls they care about, and, on the run layers' own
// forwarding base, hosts that watch or change a few calls of another back end (a check
// whenever the game waits, a key feed of its own, pauses that take no time).
#pragma once

#include "platform/contract/platform.h"
#include "platform/run/forwarding_platform.h"

// Shows nothing, never has a key (so a wait ends the run), reads midnight, rings no bell,
// takes no time to pause, and has no redirected streams.
class NullPlatform : public Platform {
public:
    void present(const Picture&) override {}
    std::optional<KeyEvent> nextKey(Wait wait) override {
        return wait == Wait::no ? std::nullopt : std::optional(KeyEvent::quitRun());
    }
    bool quitRequested() override { return false; }
    TimeOfDay timeOfDay() override { return {}; }
    void bell() override {}
    void pause(int) override {}
    void writeOutput(std::uint8_t) override {}
    StreamFacts streams() override { return {}; }
    InputByte readInputByte() override { return InputByte::endOfInput(); }
};

// Pauses take no time (the end sequence's pause before the key prompt, for one).
class QuickPlatform final : public ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;
    void pause(int) override {}
};
