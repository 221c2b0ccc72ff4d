// Random bytes as a redirected standard input for a whole headless run of the game: the
// intro's line is read from them, then every byte is a key of the corridor or the briefcase. The
// run must end with status 0: at the end of the input, or at x, or with fault 62 when the
// input ends inside the intro's line, whose report then goes to standard output when that is
// redirected too.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "corridor_frame.h"
#include "game/corridor.h"
#include "game/flow.h"
#include "platform/headless/headless_platform.h"
#include "platform/images/png.h"
#include "platform/run/scripted_platform.h"
#include "reference_game.h"
#include "services/graphics.h"
#include "test_platforms.h"

namespace {

[[noreturn]] void wrong(const char* what) {
    std::fprintf(stderr, "redirected input: %s\n", what);
    std::abort();
}

// Bytes after these are never read: every one after the intro is a whole frame or
// briefcase pass.
constexpr std::size_t MAX_INPUT = 300;

// Where the corridor's keys start: after the first line the intro accepts. A line ends at CR, at
// LF, or at CR LF taken as one; codes past the line's limit are refused.
std::optional<std::size_t> introEnd(std::string_view input) {
    std::size_t at = 0;
    bool afterReturn = false;
    for (;;) {
        std::string line;
        for (;;) {
            if (at == input.size()) return std::nullopt;
            const char c = input[at++];
            const bool pairedFeed = c == '\n' && afterReturn;
            afterReturn = false;
            if (pairedFeed) continue;
            if (c == '\r' || c == '\n') {
                afterReturn = c == '\r';
                break;
            }
            if (line.size() < reference::LONGEST_LINE) line.push_back(c);
        }
        if (reference::lineValue(line)) return at;
    }
}

void checkReport(const std::string& out) {
    const std::string_view head = "\r\nInput past end of file in module TEST     at address ";
    if (out.size() != head.size() + 9 + 2 || !out.starts_with(head) || !out.ends_with("\r\n") ||
        out[head.size() + 4] != ':')
        wrong("the fault report on standard output");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool outputRedirected = (data[0] & 1) != 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, std::min(size - 1, MAX_INPUT));

    // Each byte is a one-code key: the arrows cannot be typed this way, so the corridor stays
    // where it starts and the briefcase, once opened, keeps Coke selected.
    reference::Game game;
    const auto corridorStart = introEnd(input);
    if (!corridorStart) {
        game.stage = reference::Game::Stage::ended;
        game.fault = FAULT_INPUT_PAST_END;
    } else {
        game.stage = reference::Game::Stage::corridor;
        for (std::size_t i = *corridorStart; i < input.size(); ++i)
            game.playKey({static_cast<std::uint8_t>(input[i]), std::nullopt});
    }

    HeadlessPlatform headless({.streams = {true, outputRedirected}});
    headless.setInput(std::string(input));
    QuickPlatform quick(headless);
    ScriptedPlatform platform(quick, {{}, TimeOfDay{12, 0, 0, data[0] % 100}}, writePicturePng);
    Machine m(platform);
    startProgram(m);
    if (m.faultNumber != game.fault) wrong("the run ended otherwise than the input calls for");
    if (outputRedirected && game.fault != 0) checkReport(headless.output());
    else if (!headless.output().empty()) wrong("standard output written");

    if (game.stage != reference::Game::Stage::briefcase && game.fault == 0) {
        CorridorFrames fresh;
        if (m.screen.raster != fresh.of(CorridorState{}).raster) wrong("the corridor is not at its start");
    }
    return 0;
}
