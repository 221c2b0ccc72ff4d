// SDL keyboard and text events to PC key events. Keys with a meaning of their own (cursor,
// editing and function keys, Enter, Esc, Backspace, Tab, and any key with Ctrl or Alt) are
// translated from the key-down through the shared key map; typed characters come from SDL's
// text input, so the user's keyboard layout is respected. Also the keys the window keeps for
// itself (Print Screen and plain F12 for a screenshot, Alt+Enter, plain F2 and F3 for speech)
// and the PC's Alt + numeric keypad codes.
#pragma once

#include <SDL2/SDL.h>

#include <optional>
#include <vector>

#include "platform/contract/platform.h"
#include "platform/input/keymap.h"
#include "platform/input/typing.h"

class KeyTranslator {
public:
    // Appends what a key-down, key-up or text-input event means; other events mean nothing.
    void translate(const SDL_Event& event, std::vector<WindowAction>& out);
    // Forgets a half-typed Alt code and a pending text suppression (focus lost or gained).
    void reset();

private:
    void keyDown(const SDL_KeyboardEvent& event, std::vector<WindowAction>& out);
    void keyUp(const SDL_KeyboardEvent& event, std::vector<WindowAction>& out);
    void text(const SDL_TextInputEvent& event, std::vector<WindowAction>& out);

    // Set by a key-down with Ctrl or Alt: SDL may follow it with text for the same press
    // (Alt+a gives "a"), which must not be delivered a second time.
    bool suppressText_ = false;
    // The decimal code typed on the numeric keypad while Alt is held, delivered on release.
    AltCode altCode_;
};

// The PC modifiers of an SDL modifier state (either Alt key is Alt, as on the PC).
Modifiers modifiersOf(Uint16 mod);
