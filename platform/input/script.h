// The key notation of --keys, --keys-file, --record and the page address: parsing a script
// into steps, and writing a key event, a recording's header and a picture's check back in the
// same notation.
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
// The picture shown at this point has this check (see picture_check.h): a recording's check
// points and its last picture, verified when played back.
struct CheckStep {
    std::uint64_t check = 0;
};
using ScriptStep = std::variant<KeyEvent, ShotStep, PauseStep, DescribeStep, CheckStep>;

// What a recording opens with, as <recording:FORMAT vornham:VERSION clock:HH:MM:SS.CC>: a
// token that no key script holds (a version without it reads the whole as an unknown key,
// rather than as keys). Recordings made before the header have none, and are format 1.
struct RecordingHeader {
    int format = RECORDING_FORMAT;
    std::string version;  // the program that made it, as --version gives it; not checked
    TimeOfDay clock;      // the clock the run started at: the frozen one, else the host's
    static constexpr int RECORDING_FORMAT = 2;
};

struct ScriptError {
    std::size_t offset = 0;  // byte offset in the script where the bad token starts
    std::string message;
};

struct ParsedScript {
    std::vector<ScriptStep> steps;
    std::optional<RecordingHeader> header;  // the script is a recording that names its clock
    std::optional<ScriptError> error;
};

// A printable ASCII character other than '<' is that key (space: the Space bar); newlines,
// tabs and CR are ignored; <lt>, <Enter>, <Ctrl+K>, <Alt+K>, <Shift+K>, <Ctrl+Break>,
// <code:N>, <scan:N>, <shot:PATH>, <pause:MS>, <describe>, <check:16 hex digits>, and a
// recording's header as the very first token (a format other than RECORDING_FORMAT is
// refused, as is a header anywhere else); names case-insensitive; a space after a
// modifier reads as its "+" (<Ctrl Break> is <Ctrl+Break>). A fault names the offset of the
// token or character and, for a character that is no key, how to write the key meant.
ParsedScript parseScript(std::string_view script);

// The notation of one key event, such that parseScript gives it back.
std::string notationOf(const KeyEvent& key);
// <check:HEX> and the header, such that parseScript gives them back.
std::string checkNotation(std::uint64_t check);
std::string headerNotation(const RecordingHeader& header);

// HH:MM:SS.CC.
std::optional<TimeOfDay> parseClock(std::string_view text);

// A time of day in the notation parseClock reads (each field within its range).
std::string clockNotation(const TimeOfDay& t);
