// Raising a fault, the fault messages, and the location a report shows for a call site.
#include "services/faults.h"

#include <string_view>

void raiseFault(std::uint16_t number, std::source_location site) { throw ProgramEnd{number, site}; }

void endProgram() { throw ProgramEnd{}; }

std::string_view faultMessage(std::uint16_t number) {
    switch (number) {
        case FAULT_ILLEGAL_FUNCTION_CALL: return "Illegal function call";
        case FAULT_OVERFLOW: return "Overflow";
        case FAULT_OUT_OF_MEMORY: return "Out of memory";
        case FAULT_INPUT_PAST_END: return "Input past end of file";
        default: return "Unprintable error";
    }
}

// The segment is a 16-bit hash of the file's base name, the offset its line, so the same call
// site always reads the same and different files rarely collide.
FaultAddress faultAddress(const std::source_location& site) {
    std::string_view file = site.file_name();
    if (auto slash = file.find_last_of('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
    std::uint32_t hash = 2166136261u;
    for (char c : file) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return {static_cast<std::uint16_t>(hash ^ (hash >> 16)), static_cast<std::uint16_t>(site.line())};
}
