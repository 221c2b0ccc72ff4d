// The window's remembered settings: its size and position, full screen, and the screenshot
// folder, kept between runs in a small plain-text file under the user's configuration folder.
// The file is a convenience: whatever is wrong with it, the game starts with the defaults.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct WindowSize {
    int width = 0;   // 1..32767, in the desktop's units (what the window manager shows)
    int height = 0;  // 1..32767
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

struct WindowPosition {
    int x = 0;  // -32768..32767, the top left corner of the window's inside on the desktop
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

// Each field is absent when the file does not give it; then the default holds.
struct WindowSettings {
    std::optional<WindowSize> size;
    std::optional<WindowPosition> position;
    std::optional<bool> fullscreen;
    std::optional<std::string> shotDir;  // never empty when given
    friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

// The file's text, one setting a line, "name = value"; blank lines and lines that start with
// '#' are skipped:
//   window-size = 1280x960
//   window-position = 100,40
//   fullscreen = yes            (or no)
//   shot-dir = /home/me/Pictures   (the rest of the line, blanks around it dropped)
struct ParsedSettings {
    WindowSettings settings;  // all absent when error is set
    // "line N: what is wrong" for the first line that is not a setting; empty when all are.
    std::string error;
};
ParsedSettings parseSettings(std::string_view text);

// Whether a folder's name can be written in the file and read back the same: not empty, no
// line break, no blanks at either end.
bool rememberable(const std::string& folder);

// The text of the file for `settings`, with a comment line at the top; parseSettings gives the
// same settings back. A shot folder that is not rememberable is left out.
std::string formatSettings(const WindowSettings& settings);

// Where the file lives: $XDG_CONFIG_HOME/vornham/settings when that is an absolute path, else
// $HOME/.config/vornham/settings; empty when neither can be made (no HOME either).
std::string settingsPath(const char* xdgConfigHome, const char* home);

struct LoadedSettings {
    WindowSettings settings;  // the defaults (all absent) when there is an error
    // One line, "PATH: line N: ..." or "PATH: why it cannot be read"; empty when the file was
    // read whole or is not there at all (the first run).
    std::string error;
};
LoadedSettings loadSettings(const std::string& path);

// Writes the file, making its folder (and the configuration folder) first when missing, each
// readable only by the user. The old file is replaced at once, never left half written.
// Returns an empty string, or one line saying why the file could not be written.
std::string saveSettings(const std::string& path, const WindowSettings& settings);
