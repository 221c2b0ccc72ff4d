// Attribute-to-colour conversion, written once for every back end that shows the raster.
#pragma once

#include <cstdint>
#include <span>

#include "services/screen.h"

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Each channel is 170 x its primary bit + 85 x its secondary bit.
Rgb rgbOf(EgaColor color);

// The raster through its palette as 0xAARRGGBB words, SCREEN_WIDTH x SCREEN_HEIGHT, row-major.
void convertFrame(const Screen& screen, std::span<std::uint32_t> out);
