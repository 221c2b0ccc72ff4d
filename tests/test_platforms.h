// Hosts for tests and fuzz targets that stub the platform: one that does nothing, for tests to
// derive from and give the one or two calls they care about, and one that passes every call on
// to another back end, to watch or change a few of them (a check whenever the game waits, a
// key feed of its own, pauses that take no time).
#pragma once

#include "platform/contract/platform.h"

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

class ForwardingPlatform : public Platform {
public:
    explicit ForwardingPlatform(Platform& inner) : inner_(inner) {}

    void present(const Picture& picture) override { inner_.present(picture); }
    std::optional<KeyEvent> nextKey(Wait wait) override { return inner_.nextKey(wait); }
    bool quitRequested() override { return inner_.quitRequested(); }
    TimeOfDay timeOfDay() override { return inner_.timeOfDay(); }
    void bell() override { inner_.bell(); }
    void pause(int milliseconds) override { inner_.pause(milliseconds); }
    void writeOutput(std::uint8_t byte) override { inner_.writeOutput(byte); }
    StreamFacts streams() override { return inner_.streams(); }
    InputByte readInputByte() override { return inner_.readInputByte(); }

protected:
    Platform& inner() { return inner_; }

private:
    Platform& inner_;
};

// Pauses take no time (the end sequence's pause before the key prompt, for one).
class QuickPlatform final : public ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;
    void pause(int) override {}
};
