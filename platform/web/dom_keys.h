// Browser keyboard events to PC key events: a KeyboardEvent's code and key strings and its
// modifiers become the character code or scan code a PC keyboard would report.
#pragma once

#include <optional>
#include <string_view>

#include "platform/keymap.h"
#include "platform/platform.h"

struct DomKeyEvent {
    std::string_view code;  // KeyboardEvent.code: the physical key ("KeyA", "ArrowUp", ...)
    std::string_view key;   // KeyboardEvent.key: what it types ("a", "A", "Enter", ...)
    Modifiers mods;
    bool meta = false;      // the system key: such combinations belong to the browser
};

// The PC key event for a browser key press, or nothing when the PC keyboard would report
// nothing for it (a lone modifier, Caps Lock, a character outside code page 437, ...). A typed
// character without Ctrl or Alt counts as the character; everything else as the key.
std::optional<KeyEvent> keyEventOfDom(const DomKeyEvent& event);
