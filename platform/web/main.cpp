// The page's program: the options of the page address (passed in as arguments, as on the
// command line), one run of the game on the web back end, and the page told that it ended.
#include <emscripten.h>

#include <memory>
#include <string>
#include <string_view>

#include "game/flow.h"
#include "platform/script.h"
#include "platform/web/web_platform.h"

namespace {

constexpr int STATUS_BAD_OPTIONS = 2;

EM_JS(void, showEnd, (int status, const char* problem), {
    vornhamPage.ended(status, UTF8ToString(problem));
});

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

int runOnce(WebOptions options) {
    auto platform = std::make_unique<WebPlatform>(std::move(options));
    auto machine = std::make_unique<Machine>(*platform);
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
