// The command line: the platform's options (the game itself has none), checked whole before
// the game starts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/script.h"

// Exit statuses beside the game's own 0.
inline constexpr int EXIT_HOST_FAULT = 1;  // no window, or a file asked for was not written
inline constexpr int EXIT_USAGE = 2;       // a bad option, script or clock; the game did not start

struct Options {
    bool headless = false;
    std::vector<ScriptStep> script;
    std::optional<TimeOfDay> clock;
    bool fullscreen = false;
    int scale = 0;  // 0: the default window size
    std::string shotDir = ".";
    std::string recordPath;  // empty: the keys are not recorded
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  // one line naming the fault and where it is; empty when all is well
};

ParsedOptions parseOptions(const std::vector<std::string>& args);

std::string helpText();
