// The settings file: its text both ways, where it lives, reading it and replacing it.
#include "platform/settings.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "platform/files.h"
#include "platform/folders.h"

namespace {

// Far more than the few lines the program writes; a longer file is not one of ours.
constexpr std::size_t FILE_LIMIT = 64 * 1024;
// The leading # makes parseSettings skip this line, and the line break at its end lets the first
// setting start its own line.
constexpr const char* HEADER =
    "# Vornham's window as it was when last closed. The command line's options win.\n";

// The result is a view into the caller's text, not a copy. Counting '\r' as blank lets files with
// CRLF line ends be read.
std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A whole decimal number in lo..hi, nothing around it but blanks.
std::optional<int> number(std::string_view s, int lo, int hi) {
    s = trimmed(s);
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars stops at the first character it cannot use, so `end` must have reached the end of
    // the text: "12px" yields 12 but is refused. A number too large for int is refused through
    // `ec`.
    if (s.empty() || ec != std::errc{} || end != s.data() + s.size() || value < lo || value > hi)
        return std::nullopt;
    return value;
}

// Two numbers in lo..hi separated by `between`.
std::optional<std::pair<int, int>> pair(std::string_view s, char between, int lo, int hi) {
    // Only the first separator splits: "1x2x3" becomes "1" and "2x3", and the second half then
    // fails as a number. Blanks around either number are allowed.
    const std::size_t at = s.find(between);
    if (at == std::string_view::npos) return std::nullopt;
    auto a = number(s.substr(0, at), lo, hi);
    auto b = number(s.substr(at + 1), lo, hi);
    if (!a || !b) return std::nullopt;
    return std::pair{*a, *b};
}

// Takes one "name = value" line into `out`; the reason when it is not one.
std::string takeSetting(std::string_view name, std::string_view value, WindowSettings& out) {
    auto once = [&](bool given) {
        return given ? std::string(name) + " is given twice" : std::string();
    };
    if (name == "window-size") {
        // A value already in `out` came from an earlier line, so a repeat is refused even when it
        // says the same.
        if (out.size) return once(true);
        auto wh = pair(value, 'x', 1, 32767);
        if (!wh) return "window-size must be WIDTHxHEIGHT, such as 1280x960";
        out.size = WindowSize{wh->first, wh->second};
        return {};
    }
    if (name == "window-position") {
        if (out.position) return once(true);
        // Unlike a size, a position may be zero or negative: "-5,40" gives x = -5, y = 40.
        auto xy = pair(value, ',', -32768, 32767);
        if (!xy) return "window-position must be X,Y, such as 100,40";
        out.position = WindowPosition{xy->first, xy->second};
        return {};
    }
    if (name == "fullscreen") {
        if (out.fullscreen) return once(true);
        if (value != "yes" && value != "no") return "fullscreen must be yes or no";
        out.fullscreen = value == "yes";
        return {};
    }
    if (name == "shot-dir") {
        if (out.shotDir) return once(true);
        if (value.empty()) return "shot-dir needs a folder";
        out.shotDir = std::string(value);
        return {};
    }
    return "'" + std::string(name) + "' is not a setting";
}

}  // namespace

// True when the folder would come back unchanged from a saved file. A line break would split its
// line in two, and blanks at either end would be trimmed on reading: "/my shots" passes, "/shots "
// does not.
bool rememberable(const std::string& folder) {
    return !folder.empty() && folder.find('\n') == std::string::npos && trimmed(folder) == folder;
}

// All or nothing: the first bad line discards the settings already read and returns only the
// reason, with the line's number.
ParsedSettings parseSettings(std::string_view text) {
    ParsedSettings parsed;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // The last line may lack a line break. Then `end` is npos, and adding 1 would wrap to 0,
        // removing nothing and looping for ever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        // A # starts a comment only at the front of a line; "fullscreen = yes # big" has the value
        // "yes # big" and is refused. Skipped lines have been counted, so the reported number
        // matches the file.
        if (line.empty() || line.front() == '#') continue;
        // Splitting at the first = lets a folder's name contain more of them.
        const std::size_t eq = line.find('=');
        std::string why = eq == std::string_view::npos
                              ? "not a setting (name = value)"
                              : takeSetting(trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1)),
                                            parsed.settings);
        if (!why.empty()) return {{}, "line " + std::to_string(lineNumber) + ": " + why};
    }
    return parsed;
}

// Writes only what is set, so an absent value is still absent when read back.
std::string formatSettings(const WindowSettings& s) {
    std::string text = HEADER;
    if (s.size)
        text += "window-size = " + std::to_string(s.size->width) + "x" + std::to_string(s.size->height) + "\n";
    if (s.position)
        text += "window-position = " + std::to_string(s.position->x) + "," +
                std::to_string(s.position->y) + "\n";
    if (s.fullscreen) text += std::string("fullscreen = ") + (*s.fullscreen ? "yes" : "no") + "\n";
    // Such a folder is left out rather than written: the tail of "/a\nb" would be a line of its
    // own, "b", for which parseSettings would refuse the whole file.
    if (s.shotDir && rememberable(*s.shotDir)) text += "shot-dir = " + *s.shotDir + "\n";
    return text;
}

// An empty result means there is no place for the file: loadSettings then finds nothing and
// saveSettings gives a reason. An unset or empty XDG_CONFIG_HOME falls through to HOME.
std::string settingsPath(const char* xdgConfigHome, const char* home) {
    // A relative value is to be ignored, as the configuration folder's convention says.
    if (xdgConfigHome && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/vornham/settings";
    if (home && home[0] == '/') return std::string(home) + "/.config/vornham/settings";
    return {};
}

LoadedSettings loadSettings(const std::string& path) {
    if (path.empty()) return {};
    const File in(std::fopen(path.c_str(), "rb"));
    if (!in) {
        // A file that does not exist yet is no error, just no settings; another failure to open is
        // reported.
        if (errno == ENOENT) return {};
        return {{}, path + ": cannot be read: " + std::strerror(errno)};
    }
    std::string text;
    std::array<char, 4096> chunk;
    for (std::size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), in.get())) > 0;) {
        text.append(chunk.data(), got);
        // Checked after each chunk, so an endless file is given up at most 4096 bytes past the
        // limit. A file of exactly 65536 bytes is still accepted.
        if (text.size() > FILE_LIMIT) return {{}, path + ": longer than a settings file can be"};
    }
    // fread returns 0 both at the end and on failure; only ferror tells them apart, and half a
    // file must not pass for a whole one.
    if (std::ferror(in.get())) return {{}, path + ": cannot be read"};
    ParsedSettings parsed = parseSettings(text);
    if (!parsed.error.empty()) return {{}, path + ": " + parsed.error};
    return {parsed.settings, {}};
}

namespace {

// A name beside `path` that no other run writing the file at the same moment takes.
std::string temporaryBeside(const std::string& path) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // Adding only to the end of the name keeps the temporary in the same folder, since a rename
    // cannot cross file systems. The random number separates runs that read the same clock tick.
    return path + ".new-" + std::to_string(stamp) + "-" + std::to_string(std::random_device{}());
}

}  // namespace

// Returns an empty string on success, else the reason.
std::string saveSettings(const std::string& path, const WindowSettings& settings) {
    if (path.empty()) return "there is no folder for settings (neither XDG_CONFIG_HOME nor HOME is set)";
    // The folders come first because the temporary is created in the same place.
    const std::string unmade = makeFoldersFor(path);
    if (!unmade.empty()) return path + ": cannot make its folder: " + unmade;
    // Written beside the file and renamed over it, so a reader sees the old or the new whole.
    const std::string temporary = temporaryBeside(path);
    const std::string why = writeWholeFile(temporary, formatSettings(settings));
    if (!why.empty()) {
        // A failed write may leave part of a file behind. The settings file itself has not been
        // touched yet.
        std::remove(temporary.c_str());
        return path + ": cannot be written: " + why;
    }
    const std::string unrenamed = replaceFile(temporary, path);
    if (!unrenamed.empty()) {
        std::remove(temporary.c_str());
        return path + ": cannot be written: " + unrenamed;
    }
    return {};
}
