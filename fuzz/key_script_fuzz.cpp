// Random key scripts: parseScript on any text (an error names a place inside it; every key
// it yields reads back the same through notationOf), then a whole headless run of the game on
// the keys, with a frozen clock and a bounded number of steps. The run must end with status
// 0 and the ending the keys call for, and when it ends in the corridor the screen must be the
// frame of the position the keys lead to.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "corridor_frame.h"
#include "game/corridor.h"
#include "game/flow.h"
#include "platform/headless/headless_platform.h"
#include "platform/images/png.h"
#include "platform/input/script.h"
#include "platform/run/scripted_platform.h"
#include "reference_game.h"
#include "services/graphics.h"
#include "test_platforms.h"

namespace {

[[noreturn]] void wrong(const char* what) {
    std::fprintf(stderr, "key script: %s\n", what);
    std::abort();
}

constexpr std::size_t MAX_KEYS = 200;

// What the game makes of a key: the scan code counts only for extended keys.
bool sameToTheGame(const KeyEvent& a, const KeyEvent& b) {
    if (a.kind != b.kind) return false;
    if (a.kind != KeyEvent::Kind::key) return true;
    if (a.code != b.code) return false;
    return !reference::isExtended(a) || a.scan == b.scan;
}

void checkNotation(const KeyEvent& key) {
    const ParsedScript again = parseScript(notationOf(key));
    if (again.error || again.steps.size() != 1) wrong("notationOf does not parse back to one step");
    const auto* back = std::get_if<KeyEvent>(&again.steps[0]);
    if (!back || !sameToTheGame(*back, key)) wrong("notationOf reads back as another key");
}

void checkCorridorFrame(const Machine& m, const reference::Game& game) {
    CorridorFrames fresh;
    const Screen& expected = fresh.of(game.corridor, game.keyRow);
    if (m.screen.raster != expected.raster || m.screen.palette != expected.palette)
        wrong("the corridor shows another frame than its position calls for");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ParsedScript parsed = parseScript(text);
    if (parsed.error) {
        if (parsed.error->offset >= size || parsed.error->message.empty()) wrong("error without a place");
        return 0;
    }
    // Shots would write files and pauses would take real time; only the keys are played.
    ScriptedRun run;
    reference::Game game;
    for (const ScriptStep& step : parsed.steps) {
        const auto* key = std::get_if<KeyEvent>(&step);
        if (!key || run.script.size() == MAX_KEYS) continue;
        checkNotation(*key);
        run.script.emplace_back(*key);
        game.key(*key);
    }
    const std::uint32_t mix = size == 0 ? 0 : data[0] + 7u * data[size - 1];
    run.frozenClock = TimeOfDay{static_cast<int>(mix % 24), static_cast<int>(mix % 60),
                                static_cast<int>(mix / 7 % 60), static_cast<int>(mix % 100)};
    const bool outputRedirected = (mix & 1) != 0;
    HeadlessPlatform headless({.streams = {false, outputRedirected}});
    QuickPlatform quick(headless);
    ScriptedPlatform platform(quick, std::move(run), writePicturePng);
    Machine m(platform);
    startProgram(m);
    if (m.faultNumber != game.fault) wrong("the run ended otherwise than the keys call for");
    const std::string expectedOutput = game.fault == FAULT_BREAK && outputRedirected ? "*Break*" : "";
    if (headless.output() != expectedOutput) wrong("standard output");
    // Only x in the corridor ends the run without a fault.
    const bool inCorridor = game.stage == reference::Game::Stage::corridor ||
                            (game.stage == reference::Game::Stage::ended && game.fault == 0);
    if (inCorridor) checkCorridorFrame(m, game);
    return 0;
}
