// Host-free pieces of reading a keyboard, shared by the windows and the page: the PC's
// Alt + numeric keypad codes, the decoding of the UTF-8 text a host reports as typed (and the
// encoding of what is shown back), and what a key asks of a window that keeps some keys for
// itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/contract/platform.h"

// What one keyboard event asks of a window: a key for the game, or one of the window's own
// (a shot of the picture, full screen on or off, speech on or off, the whole screen said).
struct WindowAction {
    enum class Kind { key, screenshot, toggleFullscreen, toggleSpeech, repeatScreen };
    Kind kind = Kind::key;
    KeyEvent key;
};

// Digits typed on the numeric keypad while Alt is held make a decimal number; when Alt is
// released the PC types the character with its low byte.
class AltCode {
public:
    // One more keypad digit, 0..9.
    void digit(int value);
    // Whether digits have been typed since the last release or reset.
    bool pending() const { return code_.has_value(); }
    // Alt released: the character typed, and the number forgotten. Nothing when no digit was
    // typed or the low byte is 0, which is no character.
    std::optional<std::uint8_t> release();
    // Forgets a half-typed number (another key, or the keyboard lost).
    void reset() { code_.reset(); }

private:
    std::optional<int> code_;
};

// The code point at the front of UTF-8 `text`, which loses the bytes taken. A malformed
// sequence (a stray continuation byte, a lead byte of F8..FF, a sequence cut short) gives
// nothing and loses its lead byte and the continuation bytes read before the fault. `text`
// must not be empty.
std::optional<char32_t> takeCodePoint(std::string_view& text);

// The one code point `text` holds, if it holds exactly one, well formed.
std::optional<char32_t> singleCodePoint(std::string_view text);

// Appends code point `c` (below 0x10000, as every character of code page 437 is) to `text` in
// UTF-8.
void appendUtf8(std::string& text, char32_t c);
