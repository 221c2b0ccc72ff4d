// The settings file: its text both ways and updated in place, where it lives, reading it and
// replacing it.
#include "app/options/settings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <vector>

#include "platform/host/files.h"
#include "platform/host/folders.h"

namespace {

// Far more than the few lines the program writes; a longer file is not one of ours.
constexpr std::size_t FILE_LIMIT = 64 * 1024;
constexpr const char* HEADER =
    "# Vornham's window as it was when last closed. The command line's options win.\n";
// What some editors put at the start of a UTF-8 file.
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
// The settings, in the order a new file lists them.
constexpr std::array<std::string_view, 6> NAMES = {"window-size", "window-position", "fullscreen",
                                                   "shot-dir",    "shots",           "speech"};
constexpr std::string_view SHOTS_AT_4_3 = "4:3";
constexpr std::string_view SHOTS_RAW = "raw";

std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// One line of the file: its text, and how it ends ("\n", "\r\n", or nothing for a last line
// without a break).
struct Line {
    std::string_view text;
    std::string_view ending;
};

// Takes the first line off `text`.
Line nextLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
        const Line last{text, {}};
        text = {};
        return last;
    }
    const std::size_t body = end > 0 && text[end - 1] == '\r' ? end - 1 : end;
    const Line line{text.substr(0, body), text.substr(body, end + 1 - body)};
    text.remove_prefix(end + 1);
    return line;
}

// What a line holds: nothing to take (a blank line, a comment), "name = value" (blanks around
// each dropped), or neither.
struct Assignment {
    enum class Kind { skipped, setting, malformed } kind = Kind::skipped;
    std::string_view name, value;
};

Assignment assignment(std::string_view line) {
    line = trimmed(line);
    if (line.empty() || line.front() == '#') return {};
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return {Assignment::Kind::malformed, {}, {}};
    return {Assignment::Kind::setting, trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1))};
}

// A whole decimal number, nothing around it but blanks. One too long for a long long is kept as
// the largest of its sign, so that it counts as out of range rather than malformed.
std::optional<long long> number(std::string_view s) {
    s = trimmed(s);
    long long value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || end != s.data() + s.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) return s.front() == '-' ? LLONG_MIN : LLONG_MAX;
    if (ec != std::errc{}) return std::nullopt;
    return value;
}

// Two numbers separated by `between`.
std::optional<std::pair<long long, long long>> pair(std::string_view s, char between) {
    const std::size_t at = s.find(between);
    if (at == std::string_view::npos) return std::nullopt;
    auto a = number(s.substr(0, at));
    auto b = number(s.substr(at + 1));
    if (!a || !b) return std::nullopt;
    return std::pair{*a, *b};
}

bool within(const std::pair<long long, long long>& p, int lo, int hi) {
    return p.first >= lo && p.first <= hi && p.second >= lo && p.second <= hi;
}

// Takes one "name = value" line into `out`; the reason when it is not one.
std::string takeSetting(std::string_view name, std::string_view value, WindowSettings& out) {
    if (std::find(NAMES.begin(), NAMES.end(), name) == NAMES.end())
        return "'" + std::string(name) + "' is not a setting";
    const auto code = std::find_if(value.begin(), value.end(), control);
    if (code != value.end())
        return std::string(name) + " must not hold a control character (here code " +
               std::to_string(static_cast<unsigned char>(*code)) + ")";
    const std::string twice = std::string(name) + " is given twice";
    if (name == "window-size") {
        if (out.size) return twice;
        auto wh = pair(value, 'x');
        if (!wh) return "window-size must be WIDTHxHEIGHT, such as 1280x960";
        if (!within(*wh, 1, 32767)) return "window-size's width and height must each be 1 to 32767";
        out.size = WindowSize{static_cast<int>(wh->first), static_cast<int>(wh->second)};
        return {};
    }
    if (name == "window-position") {
        if (out.position) return twice;
        auto xy = pair(value, ',');
        if (!xy) return "window-position must be X,Y, such as 100,40";
        if (!within(*xy, -32768, 32767)) return "window-position's x and y must each be -32768 to 32767";
        out.position = WindowPosition{static_cast<int>(xy->first), static_cast<int>(xy->second)};
        return {};
    }
    if (name == "fullscreen") {
        if (out.fullscreen) return twice;
        if (value != "yes" && value != "no") return "fullscreen must be yes or no";
        out.fullscreen = value == "yes";
        return {};
    }
    if (name == "speech") {
        if (out.speech) return twice;
        if (value != "on" && value != "off") return "speech must be on or off";
        out.speech = value == "on";
        return {};
    }
    if (name == "shots") {
        if (out.shots) return twice;
        if (value != SHOTS_AT_4_3 && value != SHOTS_RAW) return "shots must be 4:3 or raw";
        out.shots = value == SHOTS_RAW ? ShotShape::raw : ShotShape::fourByThree;
        return {};
    }
    if (out.shotDir) return twice;
    if (value.empty()) return "shot-dir needs a folder";
    out.shotDir = std::string(value);
    return {};
}

// The line that gives setting `name` as `settings` has it, without its ending; none when
// `settings` does not give it (or gives a shot folder that cannot be remembered).
std::optional<std::string> settingLine(std::string_view name, const WindowSettings& s) {
    const std::string head = std::string(name) + " = ";
    if (name == "window-size" && s.size)
        return head + std::to_string(s.size->width) + "x" + std::to_string(s.size->height);
    if (name == "window-position" && s.position)
        return head + std::to_string(s.position->x) + "," + std::to_string(s.position->y);
    if (name == "fullscreen" && s.fullscreen) return head + (*s.fullscreen ? "yes" : "no");
    if (name == "shot-dir" && s.shotDir && rememberable(*s.shotDir)) return head + *s.shotDir;
    if (name == "shots" && s.shots)
        return head + std::string(*s.shots == ShotShape::raw ? SHOTS_RAW : SHOTS_AT_4_3);
    if (name == "speech" && s.speech) return head + (*s.speech ? "on" : "off");
    return std::nullopt;
}

std::string_view withoutMark(std::string_view text) {
    if (text.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) text.remove_prefix(BYTE_ORDER_MARK.size());
    return text;
}

}  // namespace

bool rememberable(const std::string& folder) {
    return !folder.empty() && std::none_of(folder.begin(), folder.end(), control) &&
           trimmed(folder) == folder;
}

ParsedSettings parseSettings(std::string_view text) {
    ParsedSettings parsed;
    text = withoutMark(text);
    for (int lineNumber = 1; !text.empty(); ++lineNumber) {
        const Assignment a = assignment(nextLine(text).text);
        if (a.kind == Assignment::Kind::skipped) continue;
        const std::string why = a.kind == Assignment::Kind::malformed
                                    ? "not a setting (name = value)"
                                    : takeSetting(a.name, a.value, parsed.settings);
        if (!why.empty()) return {{}, "line " + std::to_string(lineNumber) + ": " + why};
    }
    return parsed;
}

std::string formatSettings(const WindowSettings& s) {
    std::string text = HEADER;
    for (std::string_view name : NAMES)
        if (auto line = settingLine(name, s)) text += *line + "\n";
    return text;
}

std::string updatedSettings(std::string_view text, const WindowSettings& settings) {
    if (text.empty()) return formatSettings(settings);
    std::string_view rest = withoutMark(text);
    std::string updated(text.substr(0, text.size() - rest.size()));
    std::string_view first = rest;
    const std::string_view firstEnding = nextLine(first).ending;
    const std::string ending = firstEnding.empty() ? "\n" : std::string(firstEnding);
    std::vector<std::string_view> seen;
    while (!rest.empty()) {
        const Line line = nextLine(rest);
        const Assignment a = assignment(line.text);
        if (a.kind != Assignment::Kind::setting) {
            updated.append(line.text).append(line.ending);
            continue;
        }
        seen.push_back(a.name);
        WindowSettings was;
        takeSetting(a.name, a.value, was);
        const std::optional<std::string> now = settingLine(a.name, settings);
        if (!now) continue;
        if (now == settingLine(a.name, was)) updated.append(line.text);
        else updated.append(*now);
        updated.append(line.ending);
    }
    for (std::string_view name : NAMES) {
        const std::optional<std::string> line = settingLine(name, settings);
        if (!line || std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        if (!updated.empty() && updated.back() != '\n') updated += ending;
        updated += *line + ending;
    }
    return updated;
}

std::string settingsPath(const EnvironmentVariable& variable) {
    return configurationFile("vornham/settings", variable);
}

namespace {

// The file as it stands: its text and settings, or why it cannot be taken (loadSettings's
// error); `missing` when nothing is there.
struct Taken {
    bool missing = false;
    std::string text;
    WindowSettings settings;
    std::string error;
};

Taken take(const std::string& path) {
    FileRead read = readRegularFile(path, FILE_LIMIT);
    switch (read.kind) {
        case FileRead::Kind::missing: return {true, {}, {}, {}};
        case FileRead::Kind::notRegular: return {false, {}, {}, path + " is not a regular file"};
        case FileRead::Kind::tooLong: return {false, {}, {}, path + ": longer than a settings file can be"};
        case FileRead::Kind::failed: return {false, {}, {}, path + ": cannot be read: " + read.why};
        case FileRead::Kind::whole: break;
    }
    ParsedSettings parsed = parseSettings(read.bytes);
    if (!parsed.error.empty()) return {false, {}, {}, path + ": " + parsed.error};
    return {false, std::move(read.bytes), parsed.settings, {}};
}

}  // namespace

LoadedSettings loadSettings(const std::string& path) {
    if (path.empty()) return {};
    Taken taken = take(path);
    return {taken.settings, taken.error};
}

std::string saveSettings(const std::string& path, const WindowSettings& settings) {
    if (path.empty()) return "there is no folder for settings: the environment names no configuration folder";
    const Taken now = take(path);
    if (!now.error.empty()) return now.error;
    if (!now.missing && readOnlyFile(path)) return path + " is read-only";
    if (now.missing) {
        const std::string unmade = makeFoldersFor(path);
        if (!unmade.empty()) return path + ": cannot make its folder: " + unmade;
    }
    const std::string why =
        writeWholeFile(path, now.missing ? formatSettings(settings) : updatedSettings(now.text, settings));
    if (!why.empty()) return path + ": cannot be written: " + why;
    return {};
}
