// Browser keyboard events to PC key events. Typed characters come from KeyboardEvent.key, so
// the user's layout is respected; keys with Ctrl or Alt and keys that type nothing are found
// by their position (KeyboardEvent.code), letters excepted, which follow the layout. The
// keypad is found by its key name, since Num Lock decides whether its keys move or type.
#include "platform/web/dom_keys.h"

#include <array>
#include <utility>

namespace {

using Name = std::pair<std::string_view, PcKey>;

constexpr std::array<Name, 26> LETTER_CODES = {{
    {"KeyA", PcKey::a}, {"KeyB", PcKey::b}, {"KeyC", PcKey::c}, {"KeyD", PcKey::d}, {"KeyE", PcKey::e},
    {"KeyF", PcKey::f}, {"KeyG", PcKey::g}, {"KeyH", PcKey::h}, {"KeyI", PcKey::i}, {"KeyJ", PcKey::j},
    {"KeyK", PcKey::k}, {"KeyL", PcKey::l}, {"KeyM", PcKey::m}, {"KeyN", PcKey::n}, {"KeyO", PcKey::o},
    {"KeyP", PcKey::p}, {"KeyQ", PcKey::q}, {"KeyR", PcKey::r}, {"KeyS", PcKey::s}, {"KeyT", PcKey::t},
    {"KeyU", PcKey::u}, {"KeyV", PcKey::v}, {"KeyW", PcKey::w}, {"KeyX", PcKey::x}, {"KeyY", PcKey::y},
    {"KeyZ", PcKey::z},
}};

constexpr std::array<Name, 23> MAIN_BLOCK_CODES = {{
    {"Digit0", PcKey::digit0},
    {"Digit1", PcKey::digit1},
    {"Digit2", PcKey::digit2},
    {"Digit3", PcKey::digit3},
    {"Digit4", PcKey::digit4},
    {"Digit5", PcKey::digit5},
    {"Digit6", PcKey::digit6},
    {"Digit7", PcKey::digit7},
    {"Digit8", PcKey::digit8},
    {"Digit9", PcKey::digit9},
    {"Minus", PcKey::minus},
    {"Equal", PcKey::equals},
    {"BracketLeft", PcKey::leftBracket},
    {"BracketRight", PcKey::rightBracket},
    {"Backslash", PcKey::backslash},
    {"Semicolon", PcKey::semicolon},
    {"Quote", PcKey::apostrophe},
    {"Backquote", PcKey::grave},
    {"Comma", PcKey::comma},
    {"Period", PcKey::period},
    {"Slash", PcKey::slash},
    {"Space", PcKey::space},
    {"NumpadEnter", PcKey::enter},
}};

// Keys that carry a name rather than a character; found by code or, for the keypad and for
// events without a code, by key. "Clear" is the keypad 5 with Num Lock off, "Cancel" the
// Pause key with Ctrl on some systems.
constexpr std::array<Name, 32> NAMED_KEYS = {{
    {"Enter", PcKey::enter},
    {"Escape", PcKey::escape},
    {"Backspace", PcKey::backspace},
    {"Tab", PcKey::tab},
    {"ArrowUp", PcKey::up},
    {"ArrowDown", PcKey::down},
    {"ArrowLeft", PcKey::left},
    {"ArrowRight", PcKey::right},
    {"Home", PcKey::home},
    {"End", PcKey::end},
    {"PageUp", PcKey::pageUp},
    {"PageDown", PcKey::pageDown},
    {"Insert", PcKey::insert},
    {"Delete", PcKey::del},
    {"Clear", PcKey::keypad5},
    {"F1", PcKey::f1},
    {"F2", PcKey::f2},
    {"F3", PcKey::f3},
    {"F4", PcKey::f4},
    {"F5", PcKey::f5},
    {"F6", PcKey::f6},
    {"F7", PcKey::f7},
    {"F8", PcKey::f8},
    {"F9", PcKey::f9},
    {"F10", PcKey::f10},
    {"F11", PcKey::f11},
    {"F12", PcKey::f12},
    {"PrintScreen", PcKey::printScreen},
    {"Pause", PcKey::pause},
    {"Cancel", PcKey::pause},
    {" ", PcKey::space},
    {"Spacebar", PcKey::space},
}};

template <std::size_t N>
std::optional<PcKey> lookUp(const std::array<Name, N>& table, std::string_view name) {
    for (const auto& [text, key] : table)
        if (text == name) return key;
    return std::nullopt;
}

bool isKeypad(std::string_view code) { return code.starts_with("Numpad") && code != "NumpadEnter"; }

// The digit of a keypad digit key, whatever Num Lock says.
std::optional<int> keypadDigit(std::string_view code) {
    if (code.size() != 7 || !code.starts_with("Numpad") || code[6] < '0' || code[6] > '9')
        return std::nullopt;
    return code[6] - '0';
}

bool isModifierKey(std::string_view key) {
    for (std::string_view name :
         {"Shift", "Control", "Alt", "AltGraph", "Meta", "OS", "CapsLock", "NumLock", "ScrollLock", "Fn"})
        if (key == name) return true;
    return false;
}

bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }

// A key that types a character with Ctrl and Alt both reported is AltGr at work (so some
// systems report it), unless the character is the key's own letter or digit.
bool typesWithAltGr(const DomKeyEvent& event, std::optional<char32_t> typed) {
    return event.mods.ctrl && event.mods.alt && typed && !isAsciiLetter(*typed) && !isAsciiDigit(*typed);
}

// The PC key of a press with Ctrl or Alt, or of a key that types nothing. Letters follow the
// layout (Ctrl+Z is the key marked Z), other keys their position; the keypad follows Num
// Lock, which the browser has already applied to its key name.
std::optional<PcKey> pcKeyOf(const DomKeyEvent& event, std::optional<char32_t> typed) {
    if (isKeypad(event.code)) return lookUp(NAMED_KEYS, event.key);
    if (typed && isAsciiLetter(*typed))
        return static_cast<PcKey>(static_cast<int>(PcKey::a) + (*typed | 0x20) - 'a');
    if (auto key = lookUp(LETTER_CODES, event.code)) return key;
    if (auto key = lookUp(MAIN_BLOCK_CODES, event.code)) return key;
    if (auto key = lookUp(NAMED_KEYS, event.code)) return key;
    return lookUp(NAMED_KEYS, event.key);
}

DomKeyAnswer typedCharacter(char32_t typed) {
    auto code = cp437FromUnicode(typed);
    return {code ? std::optional(KeyEvent::character(*code)) : std::nullopt, true};
}

}  // namespace

DomKeyAnswer DomKeyReader::keyDown(const DomKeyEvent& event) {
    if (event.meta || isModifierKey(event.key)) return {};
    Modifiers mods = event.mods;
    std::optional<char32_t> typed = singleCodePoint(event.key);
    if (typesWithAltGr(event, typed)) mods.ctrl = mods.alt = false;
    if (auto digit = keypadDigit(event.code); digit && mods.alt && !mods.ctrl) {
        altCode_.digit(*digit);
        return {std::nullopt, true};
    }
    altCode_.reset();
    if (typed && !mods.ctrl && !mods.alt) return typedCharacter(*typed);
    std::optional<PcKey> key = pcKeyOf(event, typed);
    if (!key) return {};
    // With Num Lock off the keypad's keys are cursor keys, and Shift does not count for them.
    if (isKeypad(event.code)) mods.shift = false;
    return {keyEventFor(*key, mods), true};
}

DomKeyAnswer DomKeyReader::keyUp(const DomKeyEvent& event) {
    if (event.key != "Alt" || !altCode_.pending()) return {};
    const std::optional<std::uint8_t> code = altCode_.release();
    return {code ? std::optional(KeyEvent::character(*code)) : std::nullopt, true};
}
