// Opening the window back end: the game's screen in a desktop window, the keyboard from it,
// the bell through the sound system. Free of SDL so that the program's entry can include it.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;               // window size in multiples of 640 x 480; 0 suits the display
    std::string shotDir = ".";  // where Print Screen saves
    StreamFacts streams;
};

// The window back end, or nullptr with a one-line reason when no window can be opened (no
// display, for one). With VORNHAM_LATENCY=1 in the environment it reports on standard error,
// for every key typed in the window (a script's keys come from above it), the time from its
// arrival to the picture that answers it.
std::unique_ptr<Platform> openWindowPlatform(const WindowOptions& options, std::string& error);
