// The base of every run layer: a Platform over another that passes each call on unchanged, so
// that a layer overrides only the calls it changes and a new call of the contract is added
// here once.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/contract/platform.h"

class ForwardingPlatform : public Platform {
public:
    // `inner` must outlive the layer.
    explicit ForwardingPlatform(Platform& inner) : inner_(inner) {}
    ForwardingPlatform(const ForwardingPlatform&) = delete;
    ForwardingPlatform& operator=(const ForwardingPlatform&) = delete;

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
