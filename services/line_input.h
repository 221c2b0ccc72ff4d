// Line input: readLine writes a prompt, lets the player type and edit one line and returns
// its value; refused lines are asked for again after "Redo from start".
#pragma once

#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "platform/contract/platform.h"
#include "services/machine.h"

inline constexpr std::size_t LINE_LIMIT = 255;

// The state of the line being edited.
struct LineEditor {
    std::string text;          // at most LINE_LIMIT codes
    std::size_t position = 0;  // 0..text.size()
    bool insertMode = false;
};

// What one key does to the editor alone, as the key table gives it: the change to text,
// position and insertMode. False when the key is refused and the bell sounds (a key that only
// rings, or typing past LINE_LIMIT codes). Enter, the break and Ctrl+T act in readLine; here
// they change only insertMode.
bool editKey(LineEditor& editor, const KeyEvent& key);

// Ctrl+C or Ctrl+Break ends the run with the break ending (fault FAULT_BREAK) after the
// cursor was put right after the text. With standard input redirected the line is read from
// it; fault 62 when it ends before a line end, and the normal end (endProgram) when the host
// asks the run to end while it waits.
std::string readLine(Machine& m, std::string_view prompt,
                     std::source_location site = std::source_location::current());

// The value of a typed line, or nothing when it is refused (a comma outside quotes, or text
// after a closing quote).
std::optional<std::string> lineValue(std::string_view line);
