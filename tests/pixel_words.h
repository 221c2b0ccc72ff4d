// Pixel words as the window and the icon pack them, 0xAARRGGBB, worked out here from the EGA
// colour's channels.
#pragma once

#include <cstdint>

#include "platform/display/frame.h"

inline std::uint32_t argb(EgaColor color) {
    Rgb c = rgbOf(color);
    return 0xFF000000u | static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b;
}

// One channel of a pixel word: 16 red, 8 green, 0 blue, 24 alpha.
inline int channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }
