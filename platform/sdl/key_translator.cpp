// SDL keyboard and text events to PC key events.
#include "platform/sdl/key_translator.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace {

// A key as the PC keyboard saw it, with the modifiers that count for it.
struct Pressed {
    PcKey key;
    Modifiers mods;
};

PcKey offsetKey(PcKey first, int offset) { return static_cast<PcKey>(static_cast<int>(first) + offset); }

// Letters, digits, punctuation and Space: without Ctrl or Alt they arrive as text.
bool isTextKey(PcKey key) { return key <= PcKey::slash || key == PcKey::space; }

bool isModifierKey(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT:
        case SDL_SCANCODE_LGUI:
        case SDL_SCANCODE_RGUI:
        case SDL_SCANCODE_MODE:
        case SDL_SCANCODE_CAPSLOCK:
        case SDL_SCANCODE_NUMLOCKCLEAR:
        case SDL_SCANCODE_SCROLLLOCK: return true;
        default: return false;
    }
}

bool isAltKey(SDL_Scancode sc) { return sc == SDL_SCANCODE_LALT || sc == SDL_SCANCODE_RALT; }

// The numeric keypad's digit keys: the digit, and the cursor key each stands for with
// Num Lock off. The decimal point is Del.
struct KeypadKey {
    SDL_Scancode scancode;
    int digit;
    PcKey cursor;
};
constexpr std::array<KeypadKey, 11> KEYPAD = {{
    {SDL_SCANCODE_KP_0, 0, PcKey::insert},
    {SDL_SCANCODE_KP_1, 1, PcKey::end},
    {SDL_SCANCODE_KP_2, 2, PcKey::down},
    {SDL_SCANCODE_KP_3, 3, PcKey::pageDown},
    {SDL_SCANCODE_KP_4, 4, PcKey::left},
    {SDL_SCANCODE_KP_5, 5, PcKey::keypad5},
    {SDL_SCANCODE_KP_6, 6, PcKey::right},
    {SDL_SCANCODE_KP_7, 7, PcKey::home},
    {SDL_SCANCODE_KP_8, 8, PcKey::up},
    {SDL_SCANCODE_KP_9, 9, PcKey::pageUp},
    {SDL_SCANCODE_KP_PERIOD, -1, PcKey::del},
}};

const KeypadKey* keypadKey(SDL_Scancode sc) {
    for (const KeypadKey& k : KEYPAD)
        if (k.scancode == sc) return &k;
    return nullptr;
}

std::optional<PcKey> namedKeyOf(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_0: return PcKey::digit0;
        case SDL_SCANCODE_MINUS: return PcKey::minus;
        case SDL_SCANCODE_EQUALS: return PcKey::equals;
        case SDL_SCANCODE_LEFTBRACKET: return PcKey::leftBracket;
        case SDL_SCANCODE_RIGHTBRACKET: return PcKey::rightBracket;
        case SDL_SCANCODE_BACKSLASH: return PcKey::backslash;
        case SDL_SCANCODE_SEMICOLON: return PcKey::semicolon;
        case SDL_SCANCODE_APOSTROPHE: return PcKey::apostrophe;
        case SDL_SCANCODE_GRAVE: return PcKey::grave;
        case SDL_SCANCODE_COMMA: return PcKey::comma;
        case SDL_SCANCODE_PERIOD: return PcKey::period;
        case SDL_SCANCODE_SLASH: return PcKey::slash;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return PcKey::enter;
        case SDL_SCANCODE_ESCAPE: return PcKey::escape;
        case SDL_SCANCODE_BACKSPACE: return PcKey::backspace;
        case SDL_SCANCODE_TAB: return PcKey::tab;
        case SDL_SCANCODE_SPACE: return PcKey::space;
        case SDL_SCANCODE_UP: return PcKey::up;
        case SDL_SCANCODE_DOWN: return PcKey::down;
        case SDL_SCANCODE_LEFT: return PcKey::left;
        case SDL_SCANCODE_RIGHT: return PcKey::right;
        case SDL_SCANCODE_HOME: return PcKey::home;
        case SDL_SCANCODE_END: return PcKey::end;
        case SDL_SCANCODE_PAGEUP: return PcKey::pageUp;
        case SDL_SCANCODE_PAGEDOWN: return PcKey::pageDown;
        case SDL_SCANCODE_INSERT: return PcKey::insert;
        case SDL_SCANCODE_DELETE: return PcKey::del;
        case SDL_SCANCODE_F11: return PcKey::f11;
        case SDL_SCANCODE_F12: return PcKey::f12;
        case SDL_SCANCODE_PRINTSCREEN: return PcKey::printScreen;
        case SDL_SCANCODE_PAUSE: return PcKey::pause;
        default: break;
    }
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return offsetKey(PcKey::a, sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return offsetKey(PcKey::digit1, sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) return offsetKey(PcKey::f1, sc - SDL_SCANCODE_F1);
    return std::nullopt;
}

// The PC key of a key-down. Letters follow the layout (Ctrl+Z is the key marked Z), other
// keys their position. Keypad keys are cursor keys when Num Lock, inverted by Shift, is off,
// and then Shift does not count, as on the PC; as digits they arrive as text.
std::optional<Pressed> pressedKey(const SDL_Keysym& keysym, Modifiers mods) {
    if (const KeypadKey* pad = keypadKey(keysym.scancode)) {
        const bool numLock = (keysym.mod & KMOD_NUM) != 0;
        if (numLock != mods.shift) return std::nullopt;
        mods.shift = false;
        return Pressed{pad->cursor, mods};
    }
    if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z)
        return Pressed{offsetKey(PcKey::a, keysym.sym - SDLK_a), mods};
    if (auto key = namedKeyOf(keysym.scancode)) return Pressed{*key, mods};
    return std::nullopt;
}

bool isEnter(SDL_Scancode sc) { return sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER; }

// Whether a focus loss is already queued: SDL releases the held keys just before it.
bool focusLeaving() {
    SDL_Event pending[16];
    int n = SDL_PeepEvents(pending, 16, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i)
        if (pending[i].window.event == SDL_WINDOWEVENT_FOCUS_LOST) return true;
    return false;
}

// The first character of the text SDL has queued for the key just pressed: the first text
// event before the next key-down. SDL queues a press's text right behind its key-down.
std::optional<char32_t> queuedTextOfThisPress() {
    SDL_Event pending[8];
    int n = SDL_PeepEvents(pending, 8, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_TEXTINPUT);
    for (int i = 0; i < n; ++i) {
        if (pending[i].type == SDL_KEYDOWN) return std::nullopt;
        if (pending[i].type == SDL_TEXTINPUT) {
            std::string_view text = pending[i].text.text;
            return text.empty() ? std::nullopt : takeCodePoint(text);
        }
    }
    return std::nullopt;
}

// On many layouts the right Alt key is AltGr, which types characters of its own (AltGr+q
// is @ on a German keyboard), and SDL reports it as Alt all the same. Alt+letter comes with
// the letter itself as text; a press whose text is another character is typing.
bool typesWithAltGr(const SDL_Keysym& keysym) {
    if ((keysym.mod & KMOD_RALT) == 0 || (keysym.mod & KMOD_LALT) != 0) return false;
    std::optional<char32_t> typed = queuedTextOfThisPress();
    if (!typed) return false;
    const auto plain = static_cast<char32_t>(keysym.sym);
    const bool plainLetter = plain >= U'a' && plain <= U'z';
    return *typed != plain && !(plainLetter && *typed == plain - 32);
}

}  // namespace

Modifiers modifiersOf(Uint16 mod) {
    Modifiers m;
    m.shift = (mod & KMOD_SHIFT) != 0;
    m.ctrl = (mod & KMOD_CTRL) != 0;
    // The mode-switch key, where a layout reports AltGr as one, is not Alt.
    m.alt = (mod & KMOD_ALT) != 0 && (mod & KMOD_MODE) == 0;
    return m;
}

void KeyTranslator::translate(const SDL_Event& event, std::vector<WindowAction>& out) {
    switch (event.type) {
        case SDL_KEYDOWN: keyDown(event.key, out); break;
        case SDL_KEYUP: keyUp(event.key, out); break;
        case SDL_TEXTINPUT: text(event.text, out); break;
        default: break;
    }
}

void KeyTranslator::reset() {
    suppressText_ = false;
    altCode_.reset();
}

void KeyTranslator::keyDown(const SDL_KeyboardEvent& event, std::vector<WindowAction>& out) {
    const SDL_Scancode sc = event.keysym.scancode;
    if (isModifierKey(sc)) return;
    const Modifiers mods = modifiersOf(event.keysym.mod);
    const KeypadKey* pad = keypadKey(sc);
    if (pad && pad->digit >= 0 && mods.alt && !mods.ctrl) {
        altCode_.digit(pad->digit);
        suppressText_ = true;
        return;
    }
    altCode_.reset();
    suppressText_ = mods.ctrl || mods.alt;
    // Desktops often take Print Screen for themselves before the window sees it, so plain
    // F12 saves a shot too; with a modifier it stays the game's key.
    const bool shotKey = (sc == SDL_SCANCODE_PRINTSCREEN && !mods.ctrl && !mods.alt) ||
                         (sc == SDL_SCANCODE_F12 && !mods.shift && !mods.ctrl && !mods.alt);
    if (shotKey) {
        if (!event.repeat) out.push_back({WindowAction::Kind::screenshot, {}});
        return;
    }
    if (isEnter(sc) && mods.alt) {
        if (!event.repeat) out.push_back({WindowAction::Kind::toggleFullscreen, {}});
        return;
    }
    // Plain F2 and F3 are the window's: speech on and off, the whole screen said again.
    const bool plain = !mods.shift && !mods.ctrl && !mods.alt;
    if (plain && (sc == SDL_SCANCODE_F2 || sc == SDL_SCANCODE_F3)) {
        if (!event.repeat)
            out.push_back(
                {sc == SDL_SCANCODE_F2 ? WindowAction::Kind::toggleSpeech : WindowAction::Kind::repeatScreen,
                 {}});
        return;
    }
    if (mods.alt && typesWithAltGr(event.keysym)) {
        suppressText_ = false;
        return;
    }
    std::optional<Pressed> pressed = pressedKey(event.keysym, mods);
    if (!pressed || (isTextKey(pressed->key) && !mods.ctrl && !mods.alt)) return;
    if (std::optional<KeyEvent> key = keyEventFor(pressed->key, pressed->mods))
        out.push_back({WindowAction::Kind::key, *key});
}

void KeyTranslator::keyUp(const SDL_KeyboardEvent& event, std::vector<WindowAction>& out) {
    if (!isAltKey(event.keysym.scancode) || !altCode_.pending()) return;
    const std::optional<std::uint8_t> code = altCode_.release();
    // A release that SDL makes up because the window is losing the keyboard is no release
    // by the user.
    if (code && !focusLeaving()) out.push_back({WindowAction::Kind::key, KeyEvent::character(*code)});
}

void KeyTranslator::text(const SDL_TextInputEvent& event, std::vector<WindowAction>& out) {
    if (suppressText_) {
        suppressText_ = false;
        return;
    }
    std::string_view text = event.text;
    while (!text.empty()) {
        std::optional<char32_t> cp = takeCodePoint(text);
        if (!cp) continue;
        if (std::optional<std::uint8_t> code = cp437FromUnicode(*cp))
            out.push_back({WindowAction::Kind::key, KeyEvent::character(*code)});
    }
}
