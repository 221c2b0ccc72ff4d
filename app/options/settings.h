// The window's remembered settings: its size and position, full screen, the screenshot
// folder and the shape of the shots saved there, speech, kept between runs in a small plain-text file under the user's configuration folder.
// The file is a convenience: whatever is wrong with it, the game starts with the defaults.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/images/png.h"
#include "platform/window/window_place.h"

#include "platform/host/folders.h"

// Each field is absent when the file does not give it; then the default holds.
struct WindowSettings {
    std::optional<WindowSize> size;
    std::optional<WindowPosition> position;
    std::optional<bool> fullscreen;
    std::optional<std::string> shotDir;  // never empty when given
    std::optional<ShotShape> shots;
    std::optional<bool> speech;  // the window speaks from the start
    friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

// The file's text, one setting a line, "name = value"; blank lines and lines that start with
// '#' are skipped, as is a UTF-8 byte-order mark at the start; lines end in "\n" or "\r\n":
//   window-size = 1280x960         (each 1..32767)
//   window-position = 100,40       (each -32768..32767)
//   fullscreen = yes               (or no)
//   shot-dir = /home/me/Pictures   (the rest of the line, blanks around it dropped)
//   shots = raw                    (or 4:3)
//   speech = on                    (or off)
// No value may hold a control character (codes 0..31 and 127; a tab between its words too).
struct ParsedSettings {
    WindowSettings settings;  // all absent when error is set
    // "line N: what is wrong" for the first line that is not a setting: not "name = value", a
    // name that is none of the six, a setting given twice, a value of the wrong form, a number
    // out of its range (named as such) or a control character; empty when all lines are good.
    std::string error;
};
ParsedSettings parseSettings(std::string_view text);

// Whether a folder's name can be written in the file and read back the same: not empty, no
// control character (a line break among them), no blanks at either end.
bool rememberable(const std::string& folder);

// The text of a new file for `settings`, with a comment line at the top; parseSettings gives
// the same settings back. A shot folder that is not rememberable is left out.
std::string formatSettings(const WindowSettings& settings);

// The text of a file that held `text` (which parseSettings takes without error) once it holds
// `settings` instead: a setting whose value changed is written on its own line where it was,
// one no longer given is taken out, one not there before is added at the end, and every other
// line (comments, blanks, a setting unchanged as the player wrote it, a byte-order mark) stays
// as it was, in its place. A line rewritten keeps its ending; a line added ends as the file's
// first line does ("\r\n" or "\n"). An empty `text` gives formatSettings(settings).
std::string updatedSettings(std::string_view text, const WindowSettings& settings);

// Where the file lives, by the host's convention for configuration files, from the environment
// as `variable` reads it: $XDG_CONFIG_HOME/vornham/settings when that is an absolute path,
// else $HOME/.config/vornham/settings; on Windows %APPDATA%\vornham\settings. Empty when it
// cannot be made (see configurationFile in platform/folders.h).
std::string settingsPath(const EnvironmentVariable& variable);

struct LoadedSettings {
    WindowSettings settings;  // the defaults (all absent) when there is an error
    // One line, "PATH: line N: ...", "PATH: why it cannot be read" or "PATH is not a regular
    // file"; empty when the file was read whole or is not there at all (the first run).
    std::string error;
};
// Reads the file only when it is a regular file (through a link): a folder, a FIFO, a device
// or a socket there is an error, found without waiting on it.
LoadedSettings loadSettings(const std::string& path);

// Writes `settings` to the file. When it is not there, it is made as formatSettings says, with
// its folder (and the configuration folder) first when missing, each readable only by the user.
// When it is, it is read again and updated as updatedSettings says, by writeWholeFile, which
// replaces it at once, never half written, writes through a link to its target and keeps its
// mode. A file that cannot be taken as loadSettings says, or that is read-only (see
// readOnlyFile in platform/folders.h), is left as it is. Returns an empty string, or one line
// saying why the file was not written: "PATH is read-only", loadSettings's error, or
// "PATH: cannot be written: ...".
std::string saveSettings(const std::string& path, const WindowSettings& settings);
