// The picture a back end shows: the 640 x 350 raster of attributes, the palette that colours
// them and the border colour around them. The contract between the screen services, which
// draw into it, and the back ends, which show it; plain data that both sides may include.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

inline constexpr int SCREEN_WIDTH = 640;
inline constexpr int SCREEN_HEIGHT = 350;

// A pixel value 0..15. Attribute 0 is the background.
using Attribute = std::uint8_t;
// A colour number 0..63 of the EGA set: bits from high to low are secondary red, green, blue,
// then red, green, blue.
using EgaColor = std::uint8_t;

inline constexpr std::array<EgaColor, 16> DEFAULT_PALETTE = {0,  1,  2,  3,  4,  5,  20, 7,
                                                             56, 57, 58, 59, 60, 61, 62, 63};

struct Picture {
    // Row-major: pixel (x, y) is raster[y * SCREEN_WIDTH + x]. Each row starts on a cache line
    // (640 is a multiple of 64), which the drawing's row scans and fills run faster on.
    alignas(64) std::array<Attribute, static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT> raster{};
    std::array<EgaColor, 16> palette = DEFAULT_PALETTE;
    EgaColor borderColor = 0;

    // x in 0..SCREEN_WIDTH-1, y in 0..SCREEN_HEIGHT-1; unchecked.
    Attribute& at(int x, int y) { return raster[static_cast<std::size_t>(y) * SCREEN_WIDTH + x]; }
    Attribute at(int x, int y) const { return raster[static_cast<std::size_t>(y) * SCREEN_WIDTH + x]; }
    // The same raster, palette and border colour. memcmp, because the arrays' own comparison
    // goes element by element in an unoptimised build, and a wait compares once.
    friend bool operator==(const Picture& a, const Picture& b) {
        return std::memcmp(a.raster.data(), b.raster.data(), a.raster.size()) == 0 &&
               a.palette == b.palette && a.borderColor == b.borderColor;
    }
};
