// A plain model of the line editor for tests and fuzz targets: what each key does to the text, the
// edit position and the insert mode, how many bells it rings, and the value of a finished
// line. Written from the key table alone, without the service's code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/contract/platform.h"

namespace reference {

inline constexpr std::size_t LONGEST_LINE = 255;
inline constexpr std::size_t GROUP_MAX = 16;

struct Editor {
    std::string text;
    std::size_t position = 0;
    bool insertMode = false;
};

// What a key is to the editor.
enum class KeyRole {
    typed,      // its own code is typed
    enter,      // ends the line
    breakLine,  // Ctrl+C, Ctrl+Break
    keyRow,     // Ctrl+T
    edit,       // anything else: an edit, a bell, or nothing
};

// Extended keys: code 0, or 224 and 240 as a 101-key keyboard sends them.
inline bool isExtended(const KeyEvent& k) { return k.code == 0 || k.code == 224 || k.code == 240; }

inline bool isRecognised(int scan) {
    return scan == 3 || scan == 15 || (scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) ||
           (scan >= 44 && scan <= 50) || (scan >= 59 && scan <= 68) || (scan >= 71 && scan <= 73) ||
           scan == 75 || scan == 77 || (scan >= 79 && scan <= 140);
}

inline KeyRole roleOf(const KeyEvent& k) {
    if (k.kind == KeyEvent::Kind::ctrlBreak) return KeyRole::breakLine;
    if (isExtended(k)) return KeyRole::edit;
    switch (k.code) {
        case 3: return KeyRole::breakLine;
        case 13: return KeyRole::enter;
        case 20: return KeyRole::keyRow;
        case 1:
        case 4:
        case 15:
        case 16:
        case 17:
        case 19:
        case 22:
        case 23:
        case 24:
        case 25:
        case 26: return KeyRole::typed;
        default: break;
    }
    return k.code >= 32 && k.code != 253 ? KeyRole::typed : KeyRole::edit;
}

inline bool isWord(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Types the codes as one group; a group that would make the line longer than it may be is
// refused whole. Returns the bells rung.
inline int type(Editor& e, std::string_view codes) {
    const std::size_t length = e.insertMode ? e.text.size() + codes.size()
                                            : std::max(e.text.size(), e.position + codes.size());
    if (length > LONGEST_LINE) return 1;
    for (char c : codes) {
        if (e.insertMode || e.position == e.text.size())
            e.text.insert(e.text.begin() + static_cast<std::ptrdiff_t>(e.position), c);
        else e.text[e.position] = c;
        ++e.position;
    }
    return 0;
}

// An edit key (role edit): returns the bells rung.
inline int edit(Editor& e, const KeyEvent& k) {
    // The key named as a code or as a scan code; -1 when it is not that kind of key.
    const int code = isExtended(k) ? -1 : k.code;
    const int scan = isExtended(k) ? k.scan : -1;
    const auto off = [&] { e.insertMode = false; };
    if (code == 8) {
        if (e.position > 0) e.text.erase(--e.position, 1);
        else if (!e.text.empty()) e.text.erase(0, 1);
        return 0;
    }
    if (scan == 83) {
        if (e.position < e.text.size()) e.text.erase(e.position, 1);
        return 0;
    }
    if (scan == 75 || code == 29) {
        if (e.position > 0) --e.position;
        return off(), 0;
    }
    if (scan == 77 || code == 28) {
        int bells = 0;
        if (e.position < e.text.size()) ++e.position;
        else bells = type(e, " ");
        return off(), bells;
    }
    if (scan == 71 || code == 11) return e.position = 0, off(), 0;
    if (scan == 79 || code == 14) return e.position = e.text.size(), off(), 0;
    if (scan == 115 || code == 2) {
        while (e.position > 0 && !isWord(e.text[e.position - 1])) --e.position;
        while (e.position > 0 && isWord(e.text[e.position - 1])) --e.position;
        return off(), 0;
    }
    if (scan == 116 || code == 6) {
        while (e.position < e.text.size() && isWord(e.text[e.position])) ++e.position;
        while (e.position < e.text.size() && !isWord(e.text[e.position])) ++e.position;
        return off(), 0;
    }
    if (scan == 117 || code == 5) return e.text.resize(e.position), off(), 0;
    if (code == 27 || code == 21) return e.text.clear(), e.position = 0, off(), 0;
    if (code == 9) return type(e, std::string(8 - e.position % 8, ' '));
    if (scan == 82 || code == 18) return e.insertMode = !e.insertMode, 0;
    if (code == 10) return off(), 0;
    if ((scan >= 59 && scan <= 68) || scan == 133 || scan == 134) return 0;
    if (code == 253 || (scan >= 0 && !isRecognised(scan))) return 0;
    // Every other recognised scan code, and Ctrl+G, Ctrl+L, Ctrl+^, Ctrl+_.
    return 1;
}

// The value of a finished line, or nothing when it is refused.
inline std::optional<std::string> lineValue(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == 9 || line[i] == 10)) ++i;
    if (i == line.size()) return std::string();
    if (line[i] == '"') {
        const std::size_t close = line.find('"', i + 1);
        if (close == std::string_view::npos) return std::string(line.substr(i + 1));
        std::size_t after = close + 1;
        while (after < line.size() && line[after] == ' ') ++after;
        if (after < line.size()) return std::nullopt;
        return std::string(line.substr(i + 1, close - i - 1));
    }
    if (line.find(',', i) != std::string_view::npos) return std::nullopt;
    std::string value(line.substr(i));
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value;
}

}  // namespace reference
