// The transcript of a headless run of the game in the tests' own process, for the transcript's
// tests and for comparing with the program's --transcript.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/flow.h"
#include "machine_fixture.h"
#include "platform/run/narration.h"
#include "platform/run/transcript.h"

// A writer that keeps the transcript in `out`.
inline TranscriptWriter into(std::string& out) {
    return [&out](std::string_view text) {
        out.append(text);
        return true;
    };
}

// The transcript of a headless run of the game under `keys` at noon, timed by the script.
inline std::string transcriptOf(std::string_view keys) {
    HeadlessPlatform host;
    std::optional<Narration> narration;
    ScriptedPlatform platform(host, scriptedRun(keys, TimeOfDay{12, 0, 0, 0}), writePicturePng, nullptr,
                              [&] { narration->describeScreen(); });
    std::string out;
    Transcript transcript(into(out), [&] { return platform.scriptTime(); });
    narration.emplace(transcript);
    Machine m(platform);
    m.narrator = &*narration;
    startProgram(m);
    return out;
}
