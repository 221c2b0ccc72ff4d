// The page's program: the options of the page address (passed in as arguments, as on the
// command line), one run of the game on the web back end, and the page told that it ended.
#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "game/flow.h"
#include "platform/scripted_platform.h"
#include "platform/web/web_platform.h"

namespace {

EM_JS(void, showEnd, (int status, const char* problem), {
    vornhamPage.ended(status, UTF8ToString(problem));
});

void runOnce(const Options& options) {
    auto page = std::make_unique<WebPlatform>();
    auto platform = std::make_unique<ScriptedPlatform>(
        *page, ScriptedRun{options.script, options.clock}, skipShot);
    auto machine = std::make_unique<Machine>(*platform);
    startProgram(*machine);
}

}  // namespace

// The page passes --clock and --keys only; the statuses are those of the command line.
int main(int argc, char** argv) {
    ParsedOptions parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    int status = EXIT_USAGE;
    if (parsed.error.empty()) {
        runOnce(parsed.options);
        status = 0;
    }
    showEnd(status, parsed.error.c_str());
    return status;
}
