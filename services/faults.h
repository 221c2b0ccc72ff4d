// How a run ends: raiseFault and endProgram unwind by throwing a ProgramEnd, which only
// runToEnd (game/flow.cpp, under startProgram) catches; it writes the report and runs the end
// sequence, whose own wait for a key catches the ProgramEnd of a host that quits meanwhile.
#pragma once

#include <cstdint>
#include <source_location>
#include <string_view>

// The numbered faults of the services.
inline constexpr std::uint16_t FAULT_ILLEGAL_FUNCTION_CALL = 5;
inline constexpr std::uint16_t FAULT_OVERFLOW = 6;
inline constexpr std::uint16_t FAULT_OUT_OF_MEMORY = 7;
inline constexpr std::uint16_t FAULT_INPUT_PAST_END = 62;
// The break typed at the line editor; a number with no message of its own.
inline constexpr std::uint16_t FAULT_BREAK = 255;

struct ProgramEnd {
    // 0 for a normal end (x, end of redirected input, quit from the host).
    std::uint16_t fault = 0;
    // The call site of the service that raised the fault.
    std::source_location site;
};

// Ends the run with fault `number`. Every service that can fault takes a trailing
// `std::source_location site = std::source_location::current()` and passes it on, so the
// location in the report names the game's call of that service.
[[noreturn]] void raiseFault(std::uint16_t number, std::source_location site);

// The normal end of the run (x, the end of a redirected standard input, the host quitting):
// no message, no key prompt.
[[noreturn]] void endProgram();

// The message of a fault number: "Illegal function call", "Overflow", "Out of memory",
// "Input past end of file", or "Unprintable error" for any other number.
std::string_view faultMessage(std::uint16_t number);

// The location shown for a call site: two 16-bit numbers, the same for the same site.
struct FaultAddress {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
};
FaultAddress faultAddress(const std::source_location& site);
