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
#include "platform/recording_platform.h"
#include "platform/stop_signals.h"
#include "services/machine.h"
#if VORNHAM_WINDOW
#include "platform/sdl/window_platform.h"
#endif

namespace {

ScriptedRun scriptedRun(const Options& options) {
    return {options.script, options.clock, standardStreams()};
}

// One run of the game on a back end, through a recorder when --record asked for one.
int play(Platform& platform, std::ostream* record) {
    if (!record) {
        Machine machine(platform);
        return startProgram(machine);
    }
    RecordingPlatform recorder(platform, *record);
    Machine machine(recorder);
    return startProgram(machine);
}

int runHeadless(const Options& options, std::ostream* record) {
    HeadlessOptions h{scriptedRun(options), true};
    HeadlessPlatform platform(std::move(h));
    int status = play(platform, record);
    // A shot that could not be written leaves the caller without a file it asked for.
    return platform.failures().empty() ? status : EXIT_HOST_FAULT;
}

#if VORNHAM_WINDOW
int runWindow(const Options& options, std::ostream* record) {
    WindowOptions w{scriptedRun(options)};
    w.fullscreen = options.fullscreen;
    w.scale = options.scale;
    w.shotDir = options.shotDir;
    std::string error;
    std::unique_ptr<Platform> platform = openWindowPlatform(w, error);
    if (!platform) {
        std::cerr << "vornham: cannot open a window: " << error
                  << " (--headless runs without one)\n";
        return EXIT_HOST_FAULT;
    }
    return play(*platform, record);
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
