// A Platform that passes every call on to another one. Tests and fuzz targets derive from it
// to watch or change the few calls they care about (a check whenever the game waits, a key
// feed of their own, pauses that take no time).
#pragma once

#include "platform/platform.h"

class ForwardingPlatform : public Platform {
public:
    explicit ForwardingPlatform(Platform& inner) : inner_(inner) {}

    void present(const Screen& screen) override { inner_.present(screen); }
    std::optional<KeyEvent> nextKey(Wait wait) override { return inner_.nextKey(wait); }
    TimeOfDay timeOfDay() override { return inner_.timeOfDay(); }
    void bell() override { inner_.bell(); }
    void pause(int milliseconds) override { inner_.pause(milliseconds); }
    void writeOutput(std::uint8_t byte) override { inner_.writeOutput(byte); }
    StreamFacts streams() override { return inner_.streams(); }
    std::optional<std::uint8_t> readInputByte() override { return inner_.readInputByte(); }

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
