// Win32 keyboard messages to PC key events.
#include "platform/win32/key_translator.h"

#include <cstdint>

namespace {

constexpr int EXTENDED = 0x100;

// Scan codes as the PC keyboard makes them; Windows reports the same numbers.
struct ScanKey {
    int scan;
    PcKey key;
};
constexpr ScanKey SCAN_KEYS[] = {
    {0x01, PcKey::escape},
    {0x02, PcKey::digit1},
    {0x03, PcKey::digit2},
    {0x04, PcKey::digit3},
    {0x05, PcKey::digit4},
    {0x06, PcKey::digit5},
    {0x07, PcKey::digit6},
    {0x08, PcKey::digit7},
    {0x09, PcKey::digit8},
    {0x0A, PcKey::digit9},
    {0x0B, PcKey::digit0},
    {0x0C, PcKey::minus},
    {0x0D, PcKey::equals},
    {0x0E, PcKey::backspace},
    {0x0F, PcKey::tab},
    {0x10, PcKey::q},
    {0x11, PcKey::w},
    {0x12, PcKey::e},
    {0x13, PcKey::r},
    {0x14, PcKey::t},
    {0x15, PcKey::y},
    {0x16, PcKey::u},
    {0x17, PcKey::i},
    {0x18, PcKey::o},
    {0x19, PcKey::p},
    {0x1A, PcKey::leftBracket},
    {0x1B, PcKey::rightBracket},
    {0x1C, PcKey::enter},
    {0x1E, PcKey::a},
    {0x1F, PcKey::s},
    {0x20, PcKey::d},
    {0x21, PcKey::f},
    {0x22, PcKey::g},
    {0x23, PcKey::h},
    {0x24, PcKey::j},
    {0x25, PcKey::k},
    {0x26, PcKey::l},
    {0x27, PcKey::semicolon},
    {0x28, PcKey::apostrophe},
    {0x29, PcKey::grave},
    {0x2B, PcKey::backslash},
    {0x2C, PcKey::z},
    {0x2D, PcKey::x},
    {0x2E, PcKey::c},
    {0x2F, PcKey::v},
    {0x30, PcKey::b},
    {0x31, PcKey::n},
    {0x32, PcKey::m},
    {0x33, PcKey::comma},
    {0x34, PcKey::period},
    {0x35, PcKey::slash},
    {0x39, PcKey::space},
    {0x3B, PcKey::f1},
    {0x3C, PcKey::f2},
    {0x3D, PcKey::f3},
    {0x3E, PcKey::f4},
    {0x3F, PcKey::f5},
    {0x40, PcKey::f6},
    {0x41, PcKey::f7},
    {0x42, PcKey::f8},
    {0x43, PcKey::f9},
    {0x44, PcKey::f10},
    {0x57, PcKey::f11},
    {0x58, PcKey::f12},
    // The grey keys beside the keypad, and the keypad's own Enter.
    {EXTENDED | 0x1C, PcKey::enter},
    {EXTENDED | 0x47, PcKey::home},
    {EXTENDED | 0x48, PcKey::up},
    {EXTENDED | 0x49, PcKey::pageUp},
    {EXTENDED | 0x4B, PcKey::left},
    {EXTENDED | 0x4D, PcKey::right},
    {EXTENDED | 0x4F, PcKey::end},
    {EXTENDED | 0x50, PcKey::down},
    {EXTENDED | 0x51, PcKey::pageDown},
    {EXTENDED | 0x52, PcKey::insert},
    {EXTENDED | 0x53, PcKey::del},
};

// The numeric keypad's keys: the digit, and the cursor key each stands for with Num Lock off.
// The decimal point is Del and types no digit.
struct KeypadKey {
    int scan;
    int digit;
    PcKey cursor;
};
constexpr KeypadKey KEYPAD[] = {
    {0x52, 0, PcKey::insert}, {0x4F, 1, PcKey::end},     {0x50, 2, PcKey::down},  {0x51, 3, PcKey::pageDown},
    {0x4B, 4, PcKey::left},   {0x4C, 5, PcKey::keypad5}, {0x4D, 6, PcKey::right}, {0x47, 7, PcKey::home},
    {0x48, 8, PcKey::up},     {0x49, 9, PcKey::pageUp},  {0x53, -1, PcKey::del},
};

const KeypadKey* keypadKey(int scan) {
    for (const KeypadKey& k : KEYPAD)
        if (k.scan == scan) return &k;
    return nullptr;
}

std::optional<PcKey> scanKey(int scan) {
    for (const ScanKey& k : SCAN_KEYS)
        if (k.scan == scan) return k.key;
    return std::nullopt;
}

// Letters, digits, punctuation and Space: without Ctrl or Alt they arrive as characters.
bool isTextKey(PcKey key) { return key <= PcKey::slash || key == PcKey::space; }

// Shift, Ctrl, Alt, the Windows keys and the locks: they change other keys and are no key of
// their own (Alt repeats while held, and must not cut an Alt + keypad code short).
bool isModifierKey(WPARAM vk) {
    switch (vk) {
        case VK_SHIFT:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_CONTROL:
        case VK_LCONTROL:
        case VK_RCONTROL:
        case VK_MENU:
        case VK_LMENU:
        case VK_RMENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL: return true;
        default: return false;
    }
}

bool isDigitKey(WPARAM vk) { return (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) || vk == VK_DECIMAL; }

// What a key-down is on the PC keyboard, with the modifiers that count for it. Letters follow
// the layout through the virtual key (Ctrl+Z is the key marked Z), other keys their position.
struct Pressed {
    std::optional<PcKey> key;
    Modifiers mods;
    std::optional<std::uint8_t> typed;  // a keypad digit that no WM_CHAR will bring
};

// Keypad keys are cursor keys when Num Lock, inverted by Shift, is off; Windows makes the
// virtual key of a digit only with Num Lock on and no Shift (it lifts Shift for the cursor
// key itself), so a cursor key with Shift still held is a digit with Num Lock off.
Pressed keypadPress(const KeypadKey& pad, WPARAM vk, Modifiers mods) {
    if (isDigitKey(vk)) return {std::nullopt, mods, std::nullopt};
    if (mods.shift) {
        const char typed = pad.digit >= 0 ? static_cast<char>('0' + pad.digit) : '.';
        return {std::nullopt, mods, static_cast<std::uint8_t>(typed)};
    }
    return {pad.cursor, mods, std::nullopt};
}

Pressed pressedKey(const KeyMessage& m) {
    const int scan = scanCodeOf(m.lParam);
    if (const KeypadKey* pad = keypadKey(scan)) return keypadPress(*pad, m.wParam, m.mods);
    // Pause and Ctrl+Pause (which Windows calls Cancel) are told by their virtual keys alone.
    if (m.wParam == VK_PAUSE || m.wParam == VK_CANCEL) return {PcKey::pause, m.mods, std::nullopt};
    if (m.wParam >= 'A' && m.wParam <= 'Z')
        return {static_cast<PcKey>(static_cast<int>(PcKey::a) + static_cast<int>(m.wParam - 'A')), m.mods,
                std::nullopt};
    return {scanKey(scan), m.mods, std::nullopt};
}

bool isEnter(int scan) { return (scan & 0xFF) == 0x1C; }

bool isRepeat(LPARAM lParam) { return (lParam & (1 << 30)) != 0; }

// AltGr is Ctrl+Alt to Windows; a press of it that types a character is typing, not a key.
bool typesWithAltGr(const KeyMessage& m) {
    return m.mods.ctrl && m.mods.alt && m.queuedCharMessage == WM_CHAR && m.queuedChar >= 0x20;
}

}  // namespace

int scanCodeOf(LPARAM lParam) {
    const int scan = static_cast<int>((lParam >> 16) & 0xFF);
    return (lParam & (1 << 24)) != 0 ? scan | EXTENDED : scan;
}

void Win32KeyTranslator::translate(const KeyMessage& message, std::vector<WindowAction>& out) {
    switch (message.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: keyDown(message, out); break;
        case WM_KEYUP:
        case WM_SYSKEYUP: keyUp(message, out); break;
        case WM_CHAR: character(message, out); break;
        default: break;  // WM_SYSCHAR: Alt with a key is that key, never a character
    }
}

void Win32KeyTranslator::reset() {
    altCode_.reset();
    dropComposed_ = false;
}

void Win32KeyTranslator::keyDown(const KeyMessage& m, std::vector<WindowAction>& out) {
    if (isModifierKey(m.wParam)) return;
    const int scan = scanCodeOf(m.lParam);
    const Modifiers mods = m.mods;
    const KeypadKey* pad = (scan & EXTENDED) == 0 ? keypadKey(scan) : nullptr;
    if (pad && pad->digit >= 0 && mods.alt && !mods.ctrl) {
        altCode_.digit(pad->digit);
        return;
    }
    altCode_.reset();
    const bool plain = !mods.shift && !mods.ctrl && !mods.alt;
    // F12 alone saves a shot too: Windows may keep Print Screen for its own snipping tool, and
    // the game has no use for F12.
    if (scan == 0x58 && plain) {
        if (!isRepeat(m.lParam)) out.push_back({WindowAction::Kind::screenshot, {}});
        return;
    }
    if (isEnter(scan) && mods.alt) {
        if (!isRepeat(m.lParam)) out.push_back({WindowAction::Kind::toggleFullscreen, {}});
        return;
    }
    // Plain F2 and F3 are the window's: speech on and off, the whole screen said again.
    if (plain && (scan == 0x3c || scan == 0x3d)) {
        if (!isRepeat(m.lParam))
            out.push_back(
                {scan == 0x3c ? WindowAction::Kind::toggleSpeech : WindowAction::Kind::repeatScreen, {}});
        return;
    }
    if (typesWithAltGr(m)) return;
    const Pressed pressed = pressedKey(m);
    if (pressed.typed) {
        out.push_back({WindowAction::Kind::key, KeyEvent::character(*pressed.typed)});
        return;
    }
    if (!pressed.key || (isTextKey(*pressed.key) && !mods.ctrl && !mods.alt)) return;
    if (std::optional<KeyEvent> key = keyEventFor(*pressed.key, pressed.mods))
        out.push_back({WindowAction::Kind::key, *key});
}

// Windows gives Print Screen to programs only as a release.
void Win32KeyTranslator::keyUp(const KeyMessage& m, std::vector<WindowAction>& out) {
    if (m.wParam == VK_SNAPSHOT) {
        if (!m.mods.ctrl && !m.mods.alt) {
            out.push_back({WindowAction::Kind::screenshot, {}});
        } else if (std::optional<KeyEvent> key = keyEventFor(PcKey::printScreen, m.mods)) {
            out.push_back({WindowAction::Kind::key, *key});
        }
        return;
    }
    if (m.wParam != VK_MENU || !altCode_.pending()) return;
    dropComposed_ = m.queuedCharMessage == WM_CHAR;
    if (std::optional<std::uint8_t> code = altCode_.release())
        out.push_back({WindowAction::Kind::key, KeyEvent::character(*code)});
}

// Characters beyond the 16-bit range arrive as two surrogate halves, and neither has a code
// in the PC's character set; controls (Ctrl+letter, Enter, Esc) came as keys already.
void Win32KeyTranslator::character(const KeyMessage& m, std::vector<WindowAction>& out) {
    if (dropComposed_) {
        dropComposed_ = false;
        return;
    }
    if (m.mods.alt && !m.mods.ctrl) return;
    if (std::optional<std::uint8_t> code = cp437FromUnicode(static_cast<char32_t>(m.wParam)))
        out.push_back({WindowAction::Kind::key, KeyEvent::character(*code)});
}
