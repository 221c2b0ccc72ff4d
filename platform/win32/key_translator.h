// Win32 keyboard messages to PC key events. Keys with a meaning of their own (cursor, editing
// and function keys, Enter, Esc, Backspace, Tab, and any key with Ctrl or Alt) come from the
// key-down's hardware scan code (letters from the virtual key, so that Ctrl+Z is the key
// marked Z) through the shared key map; typed characters come from WM_CHAR, so the user's
// layout is respected. Also the keys the window keeps for itself (Print Screen and F12 for a
// shot, Alt+Enter for full screen, plain F2 and F3 for speech) and the PC's Alt + numeric keypad
// codes.
#pragma once

#include "platform/host/windows_api.h"

#include <optional>
#include <vector>

#include "platform/contract/platform.h"
#include "platform/input/keymap.h"
#include "platform/input/typing.h"

// One keyboard message as the window procedure receives it, with what goes with it.
struct KeyMessage {
    UINT message = 0;  // WM_KEYDOWN, WM_SYSKEYDOWN, WM_KEYUP, WM_SYSKEYUP, WM_CHAR, WM_SYSCHAR
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    Modifiers mods;  // Shift, Ctrl and Alt held when the message was made
    // WM_CHAR or WM_SYSCHAR already queued behind a key-down or key-up: the character that
    // TranslateMessage made of this very press or release, if any (it is read before any later
    // keyboard input).
    std::optional<UINT> queuedCharMessage;
    WPARAM queuedChar = 0;
};

class Win32KeyTranslator {
public:
    // Appends what the message means; messages other than the six keyboard ones mean nothing.
    void translate(const KeyMessage& message, std::vector<WindowAction>& out);
    // Forgets a half-typed Alt code and a pending suppression (the focus moved).
    void reset();

private:
    void keyDown(const KeyMessage& message, std::vector<WindowAction>& out);
    void keyUp(const KeyMessage& message, std::vector<WindowAction>& out);
    void character(const KeyMessage& message, std::vector<WindowAction>& out);

    // The decimal code typed on the numeric keypad while Alt is held, delivered on release.
    AltCode altCode_;
    // Windows composes Alt + keypad codes itself, as a character behind the Alt release; ours
    // is delivered instead, so that one is dropped.
    bool dropComposed_ = false;
};

// The scan code of a key message (bits 16..23 of lParam), with 0x100 added for the extended
// keys (bit 24: the grey cursor keys, right Ctrl and Alt, keypad Enter and /).
int scanCodeOf(LPARAM lParam);
