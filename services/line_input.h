// Line input: readLine writes a prompt, lets the player type and edit one line and returns
// its value; refused lines are asked for again after "Redo from start".
#pragma once

#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "services/machine.h"

inline constexpr std::size_t LINE_LIMIT = 255;

// The state of the line being edited.
struct LineEditor {
    std::string text;          // at most LINE_LIMIT codes
    std::size_t position = 0;  // 0..text.size()
    bool insertMode = false;
};

// Ctrl+C or Ctrl+Break ends the run with the break ending (fault FAULT_BREAK) after the
// cursor was put right after the text. With standard input redirected the line is read from
// it; fault 62 when it ends before a line end.
std::string readLine(Machine& m, std::string_view prompt,
                     std::source_location site = std::source_location::current());

// The value of a typed line, or nothing when it is refused (a comma outside quotes, or text
// after a closing quote).
std::optional<std::string> lineValue(std::string_view line);
