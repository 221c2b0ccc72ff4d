// Attribute-to-colour conversion and the packing of colours into pixel words, written once for
// every back end that shows the picture (the window, the page) and for the PNG writer.
#pragma once

#include <cstdint>
#include <span>

#include "platform/contract/picture.h"

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Each channel is 170 x its primary bit + 85 x its secondary bit.
Rgb rgbOf(EgaColor color);

// How a colour is packed into a 32-bit pixel word.
enum class PixelOrder {
    argb,       // 0xAARRGGBB: SDL's ARGB8888 surfaces
    rgbaBytes,  // bytes R, G, B, A in memory on a little-endian machine: a canvas's ImageData
};

// The colour opaque, packed as told.
std::uint32_t packColor(Rgb color, PixelOrder order = PixelOrder::argb);

// The raster through its palette, SCREEN_WIDTH x SCREEN_HEIGHT words row-major, packed as
// told; as much of it as `out` holds.
void convertFrame(const Picture& picture, std::span<std::uint32_t> out, PixelOrder order = PixelOrder::argb);
