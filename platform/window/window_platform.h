// Opening a window back end (SDL on Linux, Win32 on Windows): the game's screen in a desktop
// window, the keyboard from it, the bell through the sound system. Free of any toolkit, so
// that the program's entry can include it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/contract/platform.h"
#include "platform/images/png.h"
#include "platform/run/narration.h"
#include "platform/window/window_place.h"

struct WindowOptions {
    bool fullscreen = false;
    int scale = 0;  // window size in multiples of 640 x 480; 0 suits the display
    // Remembered from an earlier run: the size, taken when no scale is asked for and it fits
    // the display, and the place, taken when the window lies wholly on a display there.
    std::optional<WindowSize> size;
    std::optional<WindowPosition> position;
    std::string shotDir = ".";                 // where Print Screen and F12 save
    ShotShape shots = ShotShape::fourByThree;  // what they save
    StreamFacts streams;
    // VORNHAM_LATENCY: reports on standard error, for every key typed in the window (a
    // script's keys come from above it), the time from its arrival to the picture that
    // answers it.
    bool latencyReport = false;
    // Speech from the start (--speak, speech = on); F2 turns it on and off either way.
    bool speak = false;
    // Where the window puts its speaking sink while it is open, and finds the call for F3;
    // none: the run has no narration to speak.
    NarrationLink* speech = nullptr;
    // Told where the window stood as the back end closes it, so that it can be remembered.
    std::function<void(const WindowPlace&)> closing;
};

// The window back end, or nullptr with a one-line reason when no window can be opened (no
// display, for one): the host's window behind the window core (platform/window_core.h).
std::unique_ptr<Platform> openWindowPlatform(const WindowOptions& options, std::string& error);
