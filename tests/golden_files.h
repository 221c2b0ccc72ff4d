// The committed pictures of tests/golden/ and the switch that writes them afresh
// (VORNHAM_UPDATE_GOLDEN=1, as tools/update_golden.sh sets it).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::filesystem::path goldenPath(const std::string& file) {
    return std::filesystem::path(VORNHAM_SOURCE_DIR) / "tests" / "golden" / file;
}

inline bool updatingGolden() {
    const char* update = std::getenv("VORNHAM_UPDATE_GOLDEN");
    return update && std::string(update) == "1";
}
