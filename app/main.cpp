// The program: the command line becomes options, a back end is chosen, the game runs, and the
// process exits here and nowhere else, with the status the command line promises.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "game/flow.h"
#include "platform/headless/headless_platform.h"
#include "platform/host.h"
#include "platform/png.h"
#include "platform/recording_platform.h"
#include "platform/scripted_platform.h"
#include "platform/stop_signals.h"
#include "services/machine.h"
#if VORNHAM_WINDOW
#include "app/open_window.h"
#endif

namespace {

void reportLine(const std::string& line) { std::cerr << line << std::endl; }

// One run of the game on a back end, through the scripted layer and, when --record asked
// for one, a recorder. A shot that could not be written leaves the caller without a file it
// asked for: the run then ends with EXIT_HOST_FAULT, on every back end.
int play(Platform& host, const Options& options, std::ostream* record) {
    ScriptedPlatform scripted(host, {options.script, options.clock}, writePicturePng, reportLine);
    if (record) {
        RecordingPlatform recorder(scripted, *record);
        Machine machine(recorder);
        startProgram(machine);
    } else {
        Machine machine(scripted);
        startProgram(machine);
    }
    return scripted.failures().empty() ? 0 : EXIT_HOST_FAULT;
}

int runHeadless(const Options& options, std::ostream* record) {
    HeadlessPlatform platform({standardStreams(), true});
    return play(platform, options, record);
}

#if VORNHAM_WINDOW
int runWindow(const Options& options, std::ostream* record) {
    WindowOptions w;
    w.fullscreen = options.fullscreen;
    w.scale = options.scale;
    w.shotDir = options.shotDir;
    w.streams = standardStreams();
    std::string error;
    std::unique_ptr<Platform> platform = openWindow(w, error);
    if (!platform) {
        std::cerr << "vornham: cannot open a window: " << error
                  << " (--headless runs without one)\n";
        return EXIT_HOST_FAULT;
    }
    return play(*platform, options, record);
}
#endif

// The game on the back end the options choose.
int run(const Options& options, std::ostream* record) {
#if VORNHAM_WINDOW
    if (!options.headless) return runWindow(options, record);
#else
    if (!options.headless) {
        std::cerr << "vornham: this build has no window back end (--headless runs without one)\n";
        return EXIT_HOST_FAULT;
    }
#endif
    return runHeadless(options, record);
}

}  // namespace

int main(int argc, char** argv) {
    installStopSignals();
    std::vector<std::string> args(argv + 1, argv + argc);
    ParsedOptions parsed = parseOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "vornham: " << parsed.error << "\n";
        return EXIT_USAGE;
    }
    const Options& options = parsed.options;
    if (options.help) {
        std::cout << helpText();
        return 0;
    }
    if (options.version) {
        std::cout << "vornham " << VORNHAM_VERSION << "\n";
        return 0;
    }
    // The recording is opened before the game starts, so a file that cannot be written is
    // refused like a bad option.
    std::ofstream record;
    if (!options.recordPath.empty()) {
        record.open(options.recordPath, std::ios::binary | std::ios::trunc);
        if (!record) {
            std::cerr << "vornham: --record: cannot write '" << options.recordPath << "'\n";
            return EXIT_USAGE;
        }
    }
    int status = run(options, record.is_open() ? &record : nullptr);
    if (record.is_open() && !record) {
        std::cerr << "vornham: cannot write the recording '" << options.recordPath << "'\n";
        return EXIT_HOST_FAULT;
    }
    return status;
}
