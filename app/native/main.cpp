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

#include "app/options/options.h"
#include "app/options/settings.h"
#include "game/flow.h"
#include "platform/headless/headless_platform.h"
#include "platform/host/files.h"
#include "platform/host/folders.h"
#include "platform/host/host.h"
#include "platform/host/stop_signals.h"
#include "platform/images/png.h"
#include "platform/run/narration.h"
#include "platform/run/recording_platform.h"
#include "platform/run/run_clock.h"
#include "platform/run/scripted_platform.h"
#include "platform/run/transcript.h"
#include "services/machine.h"
#if VORNHAM_CAPTURE
#include "platform/images/gif_capture.h"
#include "platform/run/capture_platform.h"
#endif
#if VORNHAM_WINDOW
#include "app/native/open_window.h"
#endif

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

// The end of a file the run wrote as it went: put in place when it is whole, else removed
// (the destructor), the old file left as it was. One line when it is not whole; `why` is the
// writer's own reason, if it has one besides the file's.
bool keptWhole(PendingFile& file, const std::string& what, const std::string& path, std::string why = {}) {
    if (!file.error().empty()) why = file.error();
    if (why.empty()) why = file.commit();
    if (why.empty()) return true;
    reportLine("vornham: cannot write the " + what + " '" + path + "': " + why);
    return false;
}

// Opens a file the run writes as it goes; one line and false when it cannot be.
bool started(PendingFile& file, const std::string& what, const std::string& path) {
    const std::string why = file.open(path);
    if (why.empty()) return true;
    reportLine("vornham: cannot write the " + what + " '" + path + "': " + why);
    return false;
}

// One run of the game on a back end, through the scripted layer and, when asked for, the
// capture above it and a recorder above that, with the screens described in the transcript.
// Their files are opened only now that the run has started (the back end is there), so a run
// that never starts leaves the old ones as they were. A shot, capture, recording or transcript
// that could not be written leaves the caller without a file it asked for: the run then ends
// with EXIT_HOST_FAULT, on every back end; the capture and the recording end the run at once
// when they fail. So does a replay whose picture fails one of its script's checks (the
// scripted layer has said which, in a line). The capture and the transcript are timed by the
// script's time headless, by real time in a window. A window's speech (`speech`, nullptr
// headless) hears the same descriptions, and F3 says the whole screen to both.
int play(Platform& host, const Options& options, NarrationLink* speech = nullptr) {
    PendingFile record;
    if (!options.recordPath.empty() && !started(record, "recording", options.recordPath))
        return EXIT_HOST_FAULT;
    PendingFile transcriptFile;
    if (!options.transcriptPath.empty() && !started(transcriptFile, "transcript", options.transcriptPath))
        return EXIT_HOST_FAULT;
    std::optional<Transcript> transcript;
    std::optional<BothSinks> both;
    std::optional<Narration> narration;
    ScriptedPlatform scripted(host, {options.script, options.clock, options.scriptGiven}, writePicturePng,
                              reportLine, [&] {
                                  if (narration) narration->describeScreen();
                              });
    const RunClock clock = options.headless ? RunClock([&] { return scripted.scriptTime(); })
                                            : realTimeSinceNow();
    if (!options.transcriptPath.empty()) transcript.emplace(transcriptTo(transcriptFile), clock);
    DescriptionSink* spoken = speech ? speech->sink : nullptr;
    if (transcript && spoken) narration.emplace(both.emplace(*transcript, *spoken));
    else if (transcript) narration.emplace(*transcript);
    else if (spoken) narration.emplace(*spoken);
    if (speech)
        speech->describeScreen = [&] {
            if (narration) narration->describeScreen();
        };
    Platform* top = &scripted;
#if VORNHAM_CAPTURE
    PendingFile captureFile;
    if (!options.capturePath.empty() && !started(captureFile, "capture", options.capturePath))
        return EXIT_HOST_FAULT;
    std::optional<GifCapture> capture;
    std::optional<CapturingPlatform> capturing;
    if (!options.capturePath.empty()) {
        capture.emplace([&captureFile](std::string_view bytes) {
            return bytes.empty() ? captureFile.flush() : captureFile.write(bytes);
        });
        capturing.emplace(scripted, *capture, clock);
        top = &*capturing;
    }
#endif
    auto runOn = [&](Platform& platform) {
        Machine machine(platform);
        if (narration) machine.narrator = &*narration;
        startProgram(machine);
    };
    if (!options.recordPath.empty()) {
        // The header names the clock the run starts at, which is what its replay needs.
        const RecordingHeader header{RecordingHeader::RECORDING_FORMAT, VORNHAM_VERSION,
                                     scripted.timeOfDay()};
        RecordingPlatform recorder(*top, recordTo(record), {header, true});
        runOn(recorder);
    } else {
        runOn(*top);
    }
    scripted.finish();
    bool whole = scripted.failures().empty() && scripted.mismatch().empty();
#if VORNHAM_CAPTURE
    if (capturing && !keptWhole(captureFile, "capture", options.capturePath, capturing->finish()))
        whole = false;
#endif
    if (!options.recordPath.empty() && !keptWhole(record, "recording", options.recordPath)) whole = false;
    if (transcript && !keptWhole(transcriptFile, "transcript", options.transcriptPath)) whole = false;
    return whole ? 0 : EXIT_HOST_FAULT;
}

int runHeadless(const Options& options) {
    HeadlessPlatform platform({standardStreams(), true});
    return play(platform, options);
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
    Remembered r{settingsPath(std::getenv), {}, true};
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

int runWindow(const Options& options) {
    const Remembered remembered = rememberedSettings();
    const WindowSettings settings = windowSettingsFor(options, remembered.settings);
    WindowOptions w;
    w.fullscreen = settings.fullscreen.value_or(false);
    w.scale = options.scale;
    w.size = settings.size;
    w.position = settings.position;
    w.shotDir = settings.shotDir.value_or(".");
    w.shots = settings.shots.value_or(ShotShape::fourByThree);
    w.streams = standardStreams();
    const char* latency = std::getenv("VORNHAM_LATENCY");
    w.latencyReport = latency && *latency && std::string_view(latency) != "0";
    w.speak = settings.speech.value_or(false);
    NarrationLink speech;
    w.speech = &speech;
    w.closing = [&](const WindowPlace& closed) { remember(remembered, options, closed); };
    std::string error;
    std::unique_ptr<Platform> platform = openWindow(w, error);
    if (!platform) {
        reportLine("vornham: cannot open a window: " + error + "; --headless runs without one");
        return EXIT_HOST_FAULT;
    }
    return play(*platform, options, &speech);
}
#endif

// The game on the back end the options choose.
int run(const Options& options) {
#if VORNHAM_WINDOW
    if (!options.headless) return runWindow(options);
#else
    if (!options.headless) {
        reportLine("vornham: this build has no window back end; --headless runs without one");
        return EXIT_HOST_FAULT;
    }
#endif
    return runHeadless(options);
}

}  // namespace

int main(int argc, char** argv) {
    openClosedStandardStreams();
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
#if !VORNHAM_CAPTURE
    if (!options.capturePath.empty()) {
        reportLine("vornham: --capture: this build has no GIF library to write captures with");
        return EXIT_USAGE;
    }
#endif
    // A recording, capture or transcript that could not be written is refused like a bad
    // option, found out without opening it: nothing is opened for writing before the run has
    // started.
    for (const auto& [option, path] : {std::pair{"--record", &options.recordPath},
                                       {"--capture", &options.capturePath},
                                       {"--transcript", &options.transcriptPath}}) {
        const std::string why = path->empty() ? std::string() : whyNotWritable(*path);
        if (why.empty()) continue;
        reportLine("vornham: " + std::string(option) + ": cannot write '" + *path + "': " + why);
        return EXIT_USAGE;
    }
    const int status = run(options);
    // A run ended by a stop signal says so, as a shell would of a process the signal ended;
    // a file that could not be written is the weightier news.
    if (status == 0 && stopSignal() != 0) return 128 + stopSignal();
    return status;
}
