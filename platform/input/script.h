// The key notation of --keys, --keys-file, --record and the page address: parsing a script
// into steps, and writing a key event back in the same notation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/contract/platform.h"

struct ShotStep {
    std::string path;
};
struct PauseStep {
    int milliseconds = 0;
};
// Say the whole screen again, as the key that repeats it does.
struct DescribeStep {};
using ScriptStep = std::variant<KeyEvent, ShotStep, PauseStep, DescribeStep>;

struct ScriptError {
    std::size_t offset = 0;  // byte offset in the script where the bad token starts
    std::string message;
};

struct ParsedScript {
    std::vector<ScriptStep> steps;
    std::optional<ScriptError> error;
};

// A printable ASCII character other than '<' is that key (space: the Space bar); newlines,
// tabs and CR are ignored; <lt>, <Enter>, <Ctrl+K>, <Alt+K>, <Shift+K>, <Ctrl+Break>,
// <code:N>, <scan:N>, <shot:PATH>, <pause:MS>, <describe>; names case-insensitive; a space after a
// modifier reads as its "+" (<Ctrl Break> is <Ctrl+Break>). A fault names the offset of the
// token or character and, for a character that is no key, how to write the key meant.
ParsedScript parseScript(std::string_view script);

// The notation of one key event, such that parseScript gives it back.
std::string notationOf(const KeyEvent& key);

// HH:MM:SS.CC.
std::optional<TimeOfDay> parseClock(std::string_view text);

// A time of day in the notation parseClock reads (each field within its range).
std::string clockNotation(const TimeOfDay& t);
