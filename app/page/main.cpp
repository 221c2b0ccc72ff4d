// The page's program: the options of the page address (passed in as arguments, as on the
// command line), runs of the game on the web back end one after another, as the player asks
// for them, each run's keys written down for the page's link to it with the check of the
// picture shown, the screens described in words for the page's live regions, and the page
// told that it ended.
#include <emscripten.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/options/options.h"
#include "game/flow.h"
#include "platform/input/script.h"
#include "platform/run/narration.h"
#include "platform/run/picture_check.h"
#include "platform/run/recording_platform.h"
#include "platform/run/scripted_platform.h"
#include "platform/web/page_controls.h"
#include "platform/web/web_platform.h"

namespace {

// clang-format off
EM_JS(void, showEnd, (int status, const char* problem), {
    vornhamPage.ended(status, UTF8ToString(problem));
});
EM_JS(void, noteStart, (const char* clock), { vornhamPage.started(UTF8ToString(clock)); });
EM_JS(void, noteKeys, (const char* notation), { vornhamPage.keysTaken(UTF8ToString(notation)); });
EM_ASYNC_JS(void, waitToPlayAgain, (), { await vornhamPage.playAgainWanted(); });
EM_JS(void, noteRecorder, (const RecordingPlatform* recorder), { vornhamPage.recorder = recorder; });
EM_JS(void, noteCheck, (const char* check), { vornhamPage.checkTaken = UTF8ToString(check); });
EM_JS(void, sayMismatch, (const char* line), { vornhamPage.mismatch(UTF8ToString(line)); });
EM_JS(void, sayDescription, (const char* text, bool interrupts), {
    vornhamPage.said(UTF8ToString(text), interrupts);
});
EM_JS(void, noteNarration, (Narration* narration), { vornhamPage.narration = narration; });
// clang-format on

// The descriptions of the screens, to the page's live regions.
class PageWords final : public DescriptionSink {
public:
    void say(const Description& description) override {
        sayDescription(description.text.c_str(), description.interrupts);
    }
};

// The run goes through a recorder, as with --record, so that the page knows the keys taken
// since the start, the clock reading at the start and the picture shown: the three parts of
// a link to the run. A link's check (a step after its keys) that fails is said on the page,
// and the run goes on. False when one did.
bool runOnce(const Options& options) {
    auto page = std::make_unique<WebPlatform>();
    PageControls controls(*page);
    auto platform =
        std::make_unique<ScriptedPlatform>(*page, ScriptedRun{options.script, options.clock}, skipShot,
                                           [](const std::string& line) { sayMismatch(line.c_str()); });
    noteStart(clockNotation(platform->timeOfDay()).c_str());
    {
        RecordingPlatform recorder(*platform, [](std::string_view text) {
            noteKeys(std::string(text).c_str());
            return true;
        });
        noteRecorder(&recorder);
        PageWords words;
        Narration narration(words);
        noteNarration(&narration);
        auto machine = std::make_unique<Machine>(recorder);
        machine->narrator = &narration;
        startProgram(*machine);
        noteCheck(checkNotation(recorder.checkNow()).c_str());
        noteNarration(nullptr);
        noteRecorder(nullptr);
    }
    platform->finish();
    return platform->mismatch().empty();
}

}  // namespace

// The check of the picture the run shows now, handed to the page for its link.
extern "C" EMSCRIPTEN_KEEPALIVE void vornham_check(const RecordingPlatform* recorder) {
    noteCheck(checkNotation(recorder->checkNow()).c_str());
}

// The whole screen said again, for the page's Say key.
extern "C" EMSCRIPTEN_KEEPALIVE void vornham_describe(Narration* narration) { narration->describeScreen(); }

// The page passes --clock and --keys only; the statuses are those of the command line. Bad
// options end the program; otherwise every run's end waits for the player's next, which
// starts at the intro with the address's clock: its keys (and their checks) replay only the
// first.
int main(int argc, char** argv) {
    ParsedOptions parsed = parsePageOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        showEnd(EXIT_USAGE, parsed.error.c_str());
        return EXIT_USAGE;
    }
    for (Options options = parsed.options;; options.script.clear()) {
        showEnd(runOnce(options) ? 0 : EXIT_HOST_FAULT, "");
        waitToPlayAgain();
    }
}
