// The program: the command line becomes options, a back end is chosen, the game runs, and the
// process exits here and nowhere else, with the status the command line promises.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/options.h"
#include "game/flow.h"
#include "platform/headless/headless_platform.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/narration.h"
#include "platform/png.h"
#include "platform/recording_platform.h"
#include "platform/run_clock.h"
#include "platform/scripted_platform.h"
#include "platform/settings.h"
#include "platform/stop_signals.h"
#include "platform/transcript.h"
#include "services/machine.h"
#if VORNHAM_CAPTURE
#include "platform/capture_platform.h"
#include "platform/gif_capture.h"
#endif
#if VORNHAM_WINDOW
#include "app/open_window.h"
#endif

class GifCapture;

namespace {

// The program's own words go through the C library's streams: the C++ ones would bring their
// locales into the static Windows program, most of its size.
void writeText(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

void reportLine(const std::string& line) { writeText(stderr, line + "\n"); }

// The help or the version on standard output: 0 once it is all written, else EXIT_HOST_FAULT
// with the system's reason (a full disk, a closed stream).
int show(std::string_view text, const char* what) {
    writeText(stdout, text);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    reportLine(std::string("vornham: cannot write the ") + what + ": " + std::strerror(errno));
    return EXIT_HOST_FAULT;
}

// The files a run writes as it goes besides shots: the keys (--record), the pictures
// (--capture, in builds with the GIF library) and the descriptions (--transcript); null when
// not asked for.
struct Keeping {
    std::FILE* record = nullptr;
    GifCapture* capture = nullptr;
    std::string capturePath;
    std::FILE* transcript = nullptr;
};

// One run of the game on a back end, through the scripted layer and, when asked for, the
// capture above it and a recorder above that, with the screens described in the transcript.
// A shot or capture that could not be written leaves the caller without a file it asked for:
// the run then ends with EXIT_HOST_FAULT, on every back end (a transcript's failed writes are
// left in its file's error indicator, for main). The capture and the transcript are timed by
// the script's time headless, by real time in a window.
int play(Platform& host, const Options& options, const Keeping& keeping) {
    std::optional<Transcript> transcript;
    std::optional<Narration> narration;
    ScriptedPlatform scripted(host, {options.script, options.clock, options.scriptGiven}, writePicturePng,
                              reportLine, [&] { if (narration) narration->describeScreen(); });
    const RunClock clock = options.headless ? RunClock([&] { return scripted.scriptTime(); }) : realTimeSinceNow();
    if (keeping.transcript) narration.emplace(transcript.emplace(transcriptTo(keeping.transcript), clock));
    Platform* top = &scripted;
#if VORNHAM_CAPTURE
    std::optional<CapturingPlatform> capturing;
    if (keeping.capture) {
        capturing.emplace(scripted, *keeping.capture, clock);
        top = &*capturing;
    }
#endif
    auto runOn = [&](Platform& platform) {
        Machine machine(platform);
        if (narration) machine.narrator = &*narration;
        startProgram(machine);
    };
    if (keeping.record) {
        RecordingPlatform recorder(*top, recordTo(keeping.record));
        runOn(recorder);
    } else {
        runOn(*top);
    }
    bool whole = scripted.failures().empty();
#if VORNHAM_CAPTURE
    if (capturing) {
        const std::string why = capturing->finish();
        if (!why.empty()) {
            reportLine("vornham: cannot write the capture '" + keeping.capturePath + "': " + why);
            whole = false;
        }
    }
#endif
    return whole ? 0 : EXIT_HOST_FAULT;
}

int runHeadless(const Options& options, const Keeping& keeping) {
    HeadlessPlatform platform({standardStreams(), true});
    return play(platform, options, keeping);
}

#if VORNHAM_WINDOW
// The remembered settings; a file that cannot be taken is said in one line and the defaults
// are used (it is left as it stands, for its owner to put right). Never a reason not to play.
struct Remembered {
    std::string path;
    WindowSettings settings;
    bool writable = true;
};

Remembered rememberedSettings() {
    Remembered r{settingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")), {}, true};
    LoadedSettings loaded = loadSettings(r.path);
    if (!loaded.error.empty()) {
        reportLine("vornham: " + loaded.error + "; the defaults are used");
        r.writable = false;
    }
    r.settings = loaded.settings;
    return r;
}

// Once the window has closed: where it stood is remembered for the next run.
void remember(const Remembered& before, const Options& options, const WindowPlace& closed) {
    if (!before.writable) return;
    const WindowSettings next = settingsToRemember(before.settings, options, closed);
    if (next == before.settings) return;
    const std::string why = saveSettings(before.path, next);
    if (!why.empty()) reportLine("vornham: cannot remember the window's settings: " + why);
}

int runWindow(const Options& options, const Keeping& keeping) {
    const Remembered remembered = rememberedSettings();
    const WindowSettings settings = windowSettingsFor(options, remembered.settings);
    WindowOptions w;
    w.fullscreen = settings.fullscreen.value_or(false);
    w.scale = options.scale;
    w.size = settings.size;
    w.position = settings.position;
    w.shotDir = settings.shotDir.value_or(".");
    w.streams = standardStreams();
    w.closing = [&](const WindowPlace& closed) { remember(remembered, options, closed); };
    std::string error;
    std::unique_ptr<Platform> platform = openWindow(w, error);
    if (!platform) {
        reportLine("vornham: cannot open a window: " + error + "; --headless runs without one");
        return EXIT_HOST_FAULT;
    }
    return play(*platform, options, keeping);
}
#endif

// The game on the back end the options choose.
int run(const Options& options, const Keeping& keeping) {
#if VORNHAM_WINDOW
    if (!options.headless) return runWindow(options, keeping);
#else
    if (!options.headless) {
        reportLine("vornham: this build has no window back end; --headless runs without one");
        return EXIT_HOST_FAULT;
    }
#endif
    return runHeadless(options, keeping);
}

}  // namespace

int main(int argc, char** argv) {
    installStopSignals();
    std::vector<std::string> args(argv + 1, argv + argc);
    ParsedOptions parsed = parseOptions(args);
    if (!parsed.error.empty()) {
        reportLine("vornham: " + parsed.error);
        return EXIT_USAGE;
    }
    const Options& options = parsed.options;
    if (options.help) return show(helpText(), "help");
    if (options.version) return show("vornham " VORNHAM_VERSION "\n", "version");
    // The recording, the capture and the transcript are opened before the game starts, so a
    // file that cannot be written is refused like a bad option.
    File record;
    if (!options.recordPath.empty()) {
        record.reset(std::fopen(options.recordPath.c_str(), "wb"));
        if (!record) {
            reportLine("vornham: --record: cannot write '" + options.recordPath + "'");
            return EXIT_USAGE;
        }
    }
    File transcript;
    if (!options.transcriptPath.empty()) {
        transcript.reset(std::fopen(options.transcriptPath.c_str(), "wb"));
        if (!transcript) {
            reportLine("vornham: --transcript: cannot write '" + options.transcriptPath + "'");
            return EXIT_USAGE;
        }
    }
    Keeping keeping{record.get(), nullptr, options.capturePath, transcript.get()};
#if VORNHAM_CAPTURE
    File captureFile;
    std::optional<GifCapture> capture;
    if (!options.capturePath.empty()) {
        captureFile.reset(std::fopen(options.capturePath.c_str(), "wb"));
        if (!captureFile) {
            reportLine("vornham: --capture: cannot write '" + options.capturePath + "'");
            return EXIT_USAGE;
        }
        keeping.capture = &capture.emplace([file = captureFile.get()](std::string_view bytes) {
            if (bytes.empty()) return std::fflush(file) == 0;
            return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        });
    }
#else
    if (!options.capturePath.empty()) {
        reportLine("vornham: --capture: this build has no GIF library to write captures with");
        return EXIT_USAGE;
    }
#endif
    int status = run(options, keeping);
    if (record && !closeWhole(std::move(record))) {
        reportLine("vornham: cannot write the recording '" + options.recordPath + "'");
        return EXIT_HOST_FAULT;
    }
    if (transcript && !closeWhole(std::move(transcript))) {
        reportLine("vornham: cannot write the transcript '" + options.transcriptPath + "'");
        return EXIT_HOST_FAULT;
    }
    return status;
}
