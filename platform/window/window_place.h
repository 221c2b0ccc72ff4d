// Where a desktop window stands: its size and place on the desktop, as the window back ends
// report them and the settings file remembers them.
#pragma once

#include <optional>

struct WindowSize {
    int width = 0;   // 1..32767, in the desktop's units (what the window manager shows)
    int height = 0;  // 1..32767
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

struct WindowPosition {
    // -32768..32767, the top left corner of the window's frame on the desktop (of its inside
    // where nothing frames it): where a window is opened at, so kept and opened the same
    int x = 0;
    int y = 0;
    friend bool operator==(const WindowPosition&, const WindowPosition&) = default;
};

// Where a window stood as it closed: its size and place as a window (not in full screen, not
// maximised; no place when it never left where it was centred), and whether it was in full
// screen.
struct WindowPlace {
    WindowSize size;
    std::optional<WindowPosition> position;
    bool fullscreen = false;
};
