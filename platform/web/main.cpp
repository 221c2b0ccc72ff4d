// The page's program: the options of the page address (passed in as arguments, as on the
// command line), one run of the game on the web back end, the run's keys written down for
// the page's link to it, and the page told that it ended.
#include <emscripten.h>

#include <memory>
#include <string>
#include <string_view>

#include "game/flow.h"
#include "platform/recording_platform.h"
#include "platform/script.h"
#include "platform/web/page_controls.h"
#include "platform/web/web_platform.h"

namespace {

constexpr int STATUS_BAD_OPTIONS = 2;

// clang-format off
EM_JS(void, showEnd, (int status, const char* problem), {
    vornhamPage.ended(status, UTF8ToString(problem));
});
EM_JS(void, noteStart, (const char* clock), { vornhamPage.started(UTF8ToString(clock)); });
EM_JS(void, noteKeys, (const char* notation), { vornhamPage.keysTaken(UTF8ToString(notation)); });
// clang-format on

// --clock HH:MM:SS.CC and --keys SCRIPT; an empty string, or what is wrong with them.
std::string readOptions(int argc, char** argv, WebOptions& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string_view name = argv[i];
        std::string_view value = argv[i + 1];
        if (name == "--clock") {
            options.frozenClock = parseClock(value);
            if (!options.frozenClock) return "clock: expected HH:MM:SS.CC, got " + std::string(value);
        } else if (name == "--keys") {
            ParsedScript parsed = parseScript(value);
            if (parsed.error)
                return "keys at " + std::to_string(parsed.error->offset) + ": " +
                       parsed.error->message;
            options.script = std::move(parsed.steps);
        } else {
            return "unknown option " + std::string(name);
        }
    }
    return {};
}

// The run goes through a recorder, as with --record, so that the page knows the keys taken
// since the start and the clock reading at the start: the two halves of a link to the run.
int runOnce(WebOptions options) {
    auto platform = std::make_unique<WebPlatform>(std::move(options));
    PageControls controls(*platform);
    noteStart(clockNotation(platform->timeOfDay()).c_str());
    RecordingPlatform recorder(*platform,
                               [](std::string_view text) { noteKeys(std::string(text).c_str()); });
    auto machine = std::make_unique<Machine>(recorder);
    return startProgram(*machine);
}

}  // namespace

int main(int argc, char** argv) {
    WebOptions options;
    std::string problem = readOptions(argc, argv, options);
    int status = problem.empty() ? runOnce(std::move(options)) : STATUS_BAD_OPTIONS;
    showEnd(status, problem.c_str());
    return status;
}
