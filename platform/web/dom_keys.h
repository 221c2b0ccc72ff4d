// Browser keyboard events to PC key events: a KeyboardEvent's code and key strings and its
// modifiers become the character code or scan code a PC keyboard would report, read as the
// window back end reads its host's keys.
#pragma once

#include <optional>
#include <string_view>

#include "platform/contract/platform.h"
#include "platform/input/keymap.h"
#include "platform/input/typing.h"

struct DomKeyEvent {
    std::string_view code;  // KeyboardEvent.code: the physical key ("KeyA", "ArrowUp", ...)
    std::string_view key;   // KeyboardEvent.key: what it types ("a", "A", "Enter", ...)
    Modifiers mods;
    bool meta = false;  // the system key: such combinations belong to the browser
};

// What a key press or release means to the game.
struct DomKeyAnswer {
    std::optional<KeyEvent> key;  // the event for the key queue, if any
    bool forGame = false;         // the game took the press: the browser must not act on it
};

// Reads key presses and releases one at a time. It keeps one thing between events: the
// decimal code typed on the numeric keypad while Alt is held, which the PC delivers as that
// character when Alt is released.
class DomKeyReader {
public:
    DomKeyAnswer keyDown(const DomKeyEvent& event);
    DomKeyAnswer keyUp(const DomKeyEvent& event);
    // The page lost the keyboard: a half-typed Alt code is forgotten.
    void reset() { altCode_.reset(); }

private:
    AltCode altCode_;
};
