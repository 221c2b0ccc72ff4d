// Host keys to PC keyboard codes, written once for every back end and for the key script:
// which character code or scan code a PC keyboard (US layout) reports for a key and its
// modifiers, and which code-page-437 code a typed Unicode character is.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/contract/platform.h"

// The keys of a PC keyboard that carry a meaning of their own. Letters, digits and the
// punctuation keys stand for the physical key (US layout) and matter for Ctrl and Alt; with
// neither, back ends deliver typed characters through cp437FromUnicode instead.
enum class PcKey : std::uint8_t {
    a,
    b,
    c,
    d,
    e,
    f,
    g,
    h,
    i,
    j,
    k,
    l,
    m,
    n,
    o,
    p,
    q,
    r,
    s,
    t,
    u,
    v,
    w,
    x,
    y,
    z,
    digit0,
    digit1,
    digit2,
    digit3,
    digit4,
    digit5,
    digit6,
    digit7,
    digit8,
    digit9,
    minus,
    equals,
    leftBracket,
    rightBracket,
    backslash,
    semicolon,
    apostrophe,
    grave,
    comma,
    period,
    slash,
    enter,
    escape,
    backspace,
    tab,
    space,
    up,
    down,
    left,
    right,
    home,
    end,
    pageUp,
    pageDown,
    insert,
    del,
    keypad5,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    printScreen,
    pause,
};

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// What the PC reports for the key with these modifiers: a character code, code 0 plus a scan
// code (recognised by the game or not), Ctrl+Break (Ctrl with pause), or nothing at all (a
// combination the PC keyboard ignores). Alt takes precedence over Ctrl, Ctrl over Shift.
std::optional<KeyEvent> keyEventFor(PcKey key, Modifiers mods);

// The key with this name, case-insensitive: "Enter", "Esc", "Backspace", "Tab", "Space",
// "Up", "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn", "Ins", "Del", "F1".."F12",
// a single letter or digit.
std::optional<PcKey> pcKeyNamed(std::string_view name);

// The code-page-437 code of a typed character, if it has one (controls excepted).
std::optional<std::uint8_t> cp437FromUnicode(char32_t character);
// The Unicode character a code-page-437 code shows.
char32_t unicodeOfCp437(std::uint8_t code);
