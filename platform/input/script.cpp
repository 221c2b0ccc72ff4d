// The key notation: parsing a key script into steps, writing a key, a check and a recording's
// header back, and the clock option's HH:MM:SS.CC.
#include "platform/input/script.h"

#include <cctype>
#include <charconv>

#include "platform/input/keymap.h"

namespace {

// The cast keeps tolower defined for bytes above 127, which are negative where char is signed. The
// result is as long as the input, so an offset found in the lowered copy also holds in the
// original; tokenOf relies on this.
std::string lowered(std::string_view text) {
    std::string out;
    for (char c : text) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

// A whole decimal number in lo..hi, or nothing.
std::optional<int> numberIn(std::string_view text, int lo, int hi) {
    int value = 0;
    // from_chars stops at the first character that is no digit and skips no leading space, so the
    // end test is what turns away "12x". A value too large for int comes back as an error in ec.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (value < lo || value > hi) return std::nullopt;
    return value;
}

// What one bracketed token came to: a step, an error message, or neither. parseSteps looks at the
// error first, and passes over a token with neither.
struct Token {
    std::optional<ScriptStep> step;  // empty for a key the PC keyboard ignores (Ctrl+1)
    std::string error;
};

// Takes "modifier+" or "modifier " off the front of `lower` when a key name follows it.
bool modifierPrefix(std::string& lower, std::string_view modifier) {
    const std::size_t length = modifier.size() + 1;
    // The text must be longer than the modifier and its joint, so something is left to be the key
    // name. "ctrl+" has 5 characters, not more than 5, so it stays whole and is then reported as
    // an unknown key.
    if (lower.size() <= length || !lower.starts_with(modifier)) return false;
    const char joint = lower[modifier.size()];
    if (joint != '+' && joint != ' ') return false;
    lower.erase(0, length);
    return true;
}

Token keyToken(std::string_view name) {
    Modifiers mods;
    std::string lower = lowered(name);
    // Modifier prefixes, in any order, each followed by "+" or a space: in a page address's
    // query "+" means a space, so <Ctrl+Break> typed there arrives as <Ctrl Break>. A lone
    // "+" names no key.
    for (;;) {
        if (modifierPrefix(lower, "ctrl")) mods.ctrl = true;
        else if (modifierPrefix(lower, "alt")) mods.alt = true;
        else if (modifierPrefix(lower, "shift")) mods.shift = true;
        else break;
    }
    // "break" is not among pcKeyNamed's names, so it is matched here, and only with Ctrl; without
    // it the lookup below reports an unknown key. <Ctrl+Pause> reaches the same event through
    // keyEventFor.
    if (lower == "break" && mods.ctrl) return {KeyEvent::breakKey(), {}};
    auto key = pcKeyNamed(lower);
    if (!key) return {std::nullopt, "unknown key <" + std::string(name) + ">"};
    auto event = keyEventFor(*key, mods);
    if (!event) return {std::nullopt, {}};
    return {*event, {}};
}

Token tokenOf(std::string_view inside) {
    std::string lower = lowered(inside);
    // A bare < opens a token, so the character itself needs this name.
    if (lower == "lt") return {KeyEvent::character('<'), {}};
    if (lower.starts_with("code:")) {
        auto n = numberIn(inside.substr(5), 1, 255);
        if (!n) return {std::nullopt, "<code:N> needs N from 1 to 255"};
        return {KeyEvent::character(static_cast<std::uint8_t>(*n)), {}};
    }
    if (lower.starts_with("scan:")) {
        auto n = numberIn(inside.substr(5), 0, 255);
        if (!n) return {std::nullopt, "<scan:N> needs N from 0 to 255"};
        return {KeyEvent::extended(static_cast<std::uint8_t>(*n)), {}};
    }
    if (lower.starts_with("shot:")) {
        // The path is cut from `inside`, not from `lower`, to keep its case. It cannot contain >,
        // since parseSteps ends the token at the first one.
        if (inside.size() == 5) return {std::nullopt, "<shot:PATH> needs a path"};
        return {ShotStep{std::string(inside.substr(5))}, {}};
    }
    if (lower == "describe") return {DescribeStep{}, {}};
    if (lower.starts_with("check:")) {
        std::string_view hex = inside.substr(6);
        std::uint64_t check = 0;
        auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), check, 16);
        // Sixteen hexadecimal digits fill 64 bits exactly, so the length test also rules out
        // overflow. Either case is read, but a 0x prefix is not: the x stops from_chars short of
        // the end.
        if (hex.size() != 16 || ec != std::errc{} || end != hex.data() + hex.size())
            return {std::nullopt, "<check:HEX> needs 16 hexadecimal digits"};
        return {CheckStep{check}, {}};
    }
    // parseScript takes a header at the very start of the script before any token is read, so one
    // that gets here stands later on.
    if (lower.starts_with("recording:")) return {std::nullopt, "a recording's header only opens its file"};
    if (lower.starts_with("pause:")) {
        auto n = numberIn(inside.substr(6), 0, 3600000);
        if (!n) return {std::nullopt, "<pause:MS> needs MS from 0 to 3600000"};
        return {PauseStep{*n}, {}};
    }
    return keyToken(inside);
}

// The fields of a header, "recording:2 vornham:1.0.0 clock:12:00:00.00", each named once.
std::variant<RecordingHeader, std::string> headerOf(std::string_view inside) {
    RecordingHeader header;
    // Each flag records that its field was seen. A second field of the same name then fails its
    // own branch and falls through to the last one, which reports it.
    bool format = false, version = false, clock = false;
    std::size_t at = 0;
    while (at < inside.size()) {
        std::size_t end = inside.find(' ', at);
        if (end == std::string_view::npos) end = inside.size();
        const std::string_view field = inside.substr(at, end - at);
        at = end + 1;
        // Two spaces in a row give an empty field, which is passed over.
        if (field.empty()) continue;
        // Only the first colon divides name from value: "clock:12:00:00.00" gives "clock" and
        // "12:00:00.00".
        const std::size_t colon = field.find(':');
        const std::string name = lowered(field.substr(0, colon));
        const std::string_view value = colon == std::string_view::npos ? std::string_view()
                                                                       : field.substr(colon + 1);
        if (name == "recording" && !format) {
            std::optional<int> n = numberIn(value, 1, 1000000);
            if (!n) return std::string("the recording's format is not a number");
            if (*n != RecordingHeader::RECORDING_FORMAT)
                return "a recording of format " + std::string(value) + " (this version reads format " +
                       std::to_string(RecordingHeader::RECORDING_FORMAT) + ")";
            format = true;
        } else if (name == "vornham" && !version && !value.empty()) {
            header.version = std::string(value);
            version = true;
        } else if (name == "clock" && !clock) {
            std::optional<TimeOfDay> t = parseClock(value);
            if (!t) return "the recording's clock '" + std::string(value) + "' is not a time HH:MM:SS.CC";
            header.clock = *t;
            clock = true;
        } else {
            return "the recording's header has '" + std::string(field) +
                   "', which it does not know or has already";
        }
    }
    // The format needs no test here: parseScript calls this only for text that begins with
    // "recording:", so the first field has either set the flag or returned an error.
    if (!version || !clock)
        return std::string("the recording's header needs vornham:VERSION and clock:HH:MM:SS.CC");
    return header;
}

// The steps from `from` on, into `parsed`; stops at the first fault.
void parseSteps(std::string_view script, std::size_t from, ParsedScript& parsed) {
    for (std::size_t i = from; i < script.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(script[i]);
        // Line breaks and tabs only lay the script out; the keys are written <Enter> and <Tab>. A
        // space is not skipped: it is a key press.
        if (c == '\n' || c == '\t' || c == '\r') continue;
        if (c != '<' && c >= 32 && c < 127) {
            parsed.steps.emplace_back(KeyEvent::character(c));
            continue;
        }
        // What remains is control codes, 127 and bytes from 128 up. The script is read by bytes,
        // so a typed non-ASCII character in UTF-8 is reported at its first byte.
        if (c != '<') {
            // Code 0 is no character: a key that reports it is written by its scan code.
            const std::string code = std::to_string(c);
            parsed.error = ScriptError{i, c == 0 ? "character code 0 is not a key; a key reported as code 0 "
                                                   "plus a scan code is written <scan:N>"
                                                 : "character code " + code + " is not a key; write <code:" +
                                                       code + "> for the key with that code"};
            return;
        }
        std::size_t close = script.find('>', i + 1);
        if (close == std::string_view::npos) {
            parsed.error = ScriptError{i, "'<' without '>'; write <lt> for the < key"};
            return;
        }
        Token token = tokenOf(script.substr(i + 1, close - i - 1));
        // The steps read before the fault stay in parsed.steps, so a caller must look at the error
        // before using them.
        if (!token.error.empty()) {
            parsed.error = ScriptError{i, token.error};
            return;
        }
        if (token.step) parsed.steps.push_back(*token.step);
        i = close;
    }
}

}  // namespace

ParsedScript parseScript(std::string_view script) {
    ParsedScript parsed;
    std::size_t from = 0;
    // The header counts only from byte 0, in any case of letters; even a line break before it
    // makes it an ordinary token, which tokenOf refuses.
    if (script.size() > 11 && lowered(script.substr(0, 11)) == "<recording:") {
        from = script.find('>');
        if (from == std::string_view::npos) {
            parsed.error = ScriptError{0, "'<' without '>'; write <lt> for the < key"};
            return parsed;
        }
        auto header = headerOf(script.substr(1, from - 1));
        if (const auto* why = std::get_if<std::string>(&header)) {
            parsed.error = ScriptError{0, *why};
            return parsed;
        }
        parsed.header = std::get<RecordingHeader>(header);
        // Now just past the header's >. parseSteps still gets the whole script, so its error
        // positions count from the start of the script, header included.
        ++from;
    }
    parseSteps(script, from, parsed);
    return parsed;
}

namespace {

struct ScanName {
    std::uint8_t scan;
    const char* name;
};

// The scan codes keyEventFor gives these keys without a modifier, so each name written by
// notationOf parses back to the same code.
constexpr ScanName SCAN_NAMES[] = {
    {72, "Up"},  {80, "Down"}, {75, "Left"}, {77, "Right"}, {71, "Home"},
    {79, "End"}, {73, "PgUp"}, {81, "PgDn"}, {82, "Ins"},   {83, "Del"},
};

}  // namespace

std::string notationOf(const KeyEvent& key) {
    if (key.kind == KeyEvent::Kind::ctrlBreak) return "<Ctrl+Break>";
    // Quitting has no notation, so the result is empty.
    if (key.kind == KeyEvent::Kind::quit) return {};
    if (key.code == 0) {
        for (const ScanName& n : SCAN_NAMES)
            if (n.scan == key.scan) return std::string("<") + n.name + ">";
        // F1 to F10 are scans 59 to 68, so 68 gives F10. F11 and F12 lie elsewhere, at 133 and
        // 134, and are written as <scan:N>.
        if (key.scan >= 59 && key.scan <= 68) return "<F" + std::to_string(key.scan - 58) + ">";
        return "<scan:" + std::to_string(key.scan) + ">";
    }
    switch (key.code) {
        case '<': return "<lt>";
        case 8: return "<Backspace>";
        case 9: return "<Tab>";
        case 13: return "<Enter>";
        case 27: return "<Esc>";
        default: break;
    }
    if (key.code >= 32 && key.code < 127) return std::string(1, static_cast<char>(key.code));
    // Ctrl with a letter reports its place in the alphabet, so 3 is written <Ctrl+C>.
    if (key.code >= 1 && key.code <= 26)
        return std::string("<Ctrl+") + static_cast<char>('A' + key.code - 1) + ">";
    return "<code:" + std::to_string(key.code) + ">";
}

std::string checkNotation(std::uint64_t check) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text = "<check:0000000000000000>";
    // The digits start at 7, after "<check:", highest four bits first: the shift runs from 60 down
    // to 0. Check 0x1f gives fourteen zeros, then 1 and f. The leading zeros matter, as tokenOf
    // accepts only 16 digits.
    for (std::size_t i = 0; i < 16; ++i) text[7 + i] = DIGITS[(check >> (60 - 4 * i)) & 15];
    return text;
}

std::string headerNotation(const RecordingHeader& header) {
    // "recording:" must come first, since parseScript knows a header by it. The version goes in as
    // it stands, so it must be non-empty and hold no space or >, or the header will not read back.
    return "<recording:" + std::to_string(header.format) + " vornham:" + header.version +
           " clock:" + clockNotation(header.clock) + ">";
}

std::optional<TimeOfDay> parseClock(std::string_view text) {
    // The length is tested first, so that the fixed positions after it exist. Every field takes
    // two characters: 9:05:00.00 is refused, 09:05:00.00 is read.
    if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') return std::nullopt;
    auto h = numberIn(text.substr(0, 2), 0, 23);
    auto m = numberIn(text.substr(3, 2), 0, 59);
    auto s = numberIn(text.substr(6, 2), 0, 59);
    auto c = numberIn(text.substr(9, 2), 0, 99);
    if (!h || !m || !s || !c) return std::nullopt;
    return TimeOfDay{*h, *m, *s, *c};
}

std::string clockNotation(const TimeOfDay& t) {
    std::string text = "00:00:00.00";
    int fields[] = {t.hours, t.minutes, t.seconds, t.hundredths};
    for (int i = 0; i < 4; ++i) {
        // Field i starts at 3 * i, which leaves the separators of the template in place; 7 becomes
        // '0' and '7'. The fields must be 0 to 99, as nothing here checks them: a tens value of 10
        // would give ':'.
        text[static_cast<std::size_t>(i) * 3] = static_cast<char>('0' + fields[i] / 10);
        text[static_cast<std::size_t>(i) * 3 + 1] = static_cast<char>('0' + fields[i] % 10);
    }
    return text;
}
