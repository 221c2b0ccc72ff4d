// A fresh headless machine per test, one behind the scripted layer for runs under a key
// script, and a check that a call ends the run with a fault.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/headless/headless_platform.h"
#include "platform/images/png.h"
#include "platform/input/script.h"
#include "platform/run/scripted_platform.h"
#include "services/faults.h"
#include "services/graphics.h"
#include "services/machine.h"

struct TestMachine {
    HeadlessPlatform platform{HeadlessOptions{}};
    Machine m{platform};
    // Most tests start with the graphics mode entered, as the game does.
    explicit TestMachine(bool enterMode = true) {
        if (enterMode) setGraphicsMode(m);
    }
};

// A run whose keys come from a script in the key notation, the clock standing still at
// `clock` when one is given.
inline ScriptedRun scriptedRun(std::string_view keys, std::optional<TimeOfDay> clock = std::nullopt) {
    ParsedScript parsed = parseScript(keys);
    EXPECT_FALSE(parsed.error) << keys;
    return {std::move(parsed.steps), clock};
}

// A headless host behind the scripted layer, as a run of the program has it, and a machine
// on them: keys from the script, shots written as PNGs.
struct ScriptedMachine {
    HeadlessPlatform host;
    ScriptedPlatform platform;
    Machine m{platform};
    explicit ScriptedMachine(ScriptedRun run, HeadlessOptions options = {})
        : host(options), platform(host, std::move(run), writePicturePng) {}
    explicit ScriptedMachine(std::string_view keys, std::optional<TimeOfDay> clock = std::nullopt)
        : ScriptedMachine(scriptedRun(keys, clock)) {}
};

// The fault number a call ended the run with, or nullopt when it returned normally.
template <typename F>
std::optional<std::uint16_t> faultOf(F&& call) {
    try {
        call();
    } catch (const ProgramEnd& end) {
        return end.fault;
    }
    return std::nullopt;
}

// The number of pixels of the screen holding `attribute`.
inline int countAttribute(const Screen& s, Attribute attribute) {
    int n = 0;
    for (Attribute a : s.raster) n += a == attribute;
    return n;
}
