// The command line: the platform's options (the game itself has none), checked whole before
// the game starts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/options/settings.h"
#include "platform/contract/platform.h"
#include "platform/input/script.h"

// Exit statuses beside the game's own 0.
inline constexpr int EXIT_HOST_FAULT = 1;  // no window, or a file asked for was not written
inline constexpr int EXIT_USAGE = 2;       // a bad option, script or clock; the game did not start

struct Options {
    bool headless = false;
    std::vector<ScriptStep> script;
    // --keys or --keys-file was given (an empty script too): the script is the run's only
    // input, and a redirected standard input is not read.
    bool scriptGiven = false;
    std::optional<TimeOfDay> clock;
    bool fullscreen = false;
    bool speak = false;                  // --speak: the window speaks from the start
    int scale = 0;                       // 0: the default window size
    std::optional<std::string> shotDir;  // nullopt: the remembered folder, or the current one
    std::string recordPath;              // empty: the keys are not recorded
    std::string capturePath;             // empty: no capture
    std::string transcriptPath;          // empty: the screens are not described
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  // one line naming the fault and where it is; empty when all is well
};

// Refused, each in a line: an unknown option or stray argument, a bad value, an option that
// takes a value given twice (the last would silently win), --keys with --keys-file, a window
// option with --headless, and one file named twice among --keys-file, --record, --capture,
// --transcript and the script's <shot:PATH> steps (compared as files: links and other
// spellings of one name count; a script may take several shots to one file). A UTF-8
// byte-order mark opening a keys file is skipped.
ParsedOptions parseOptions(const std::vector<std::string>& args);

// The page address's options (--clock and --keys), parsed and refused as parseOptions does
// but for the comparison of files: the page writes none, and leaving it out keeps the host's
// file calls out of the page's download.
ParsedOptions parsePageOptions(const std::vector<std::string>& args);

// The --help text, naming this host's own places (where the settings are kept, which
// variables of the environment count).
std::string helpText();

// The window's settings for a run: the remembered ones, with what the command line gives in
// their place (--fullscreen, --speak, --shot-dir; with --scale the remembered size is set
// aside).
WindowSettings windowSettingsFor(const Options& options, const WindowSettings& remembered);

// What to remember after a window run: where the window stood as it closed, and the shot
// folder --shot-dir gave (as an absolute path, so that it means the same from anywhere), else
// the one remembered before.
WindowSettings settingsToRemember(const WindowSettings& remembered, const Options& options,
                                  const WindowPlace& closed);
