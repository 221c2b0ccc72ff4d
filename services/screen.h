// The Screen record: the 640 x 350 raster of attributes, its palette of EGA colours, the
// foreground attribute, the current graphics point and the text cursor. Plain data; the
// operations on it live in graphics.h and printing.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int SCREEN_WIDTH = 640;
inline constexpr int SCREEN_HEIGHT = 350;

// A pixel value 0..15. Attribute 0 is the background.
using Attribute = std::uint8_t;
// A colour number 0..63 of the EGA set: bits from high to low are secondary red, green, blue,
// then red, green, blue.
using EgaColor = std::uint8_t;

inline constexpr std::array<EgaColor, 16> DEFAULT_PALETTE = {
    0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

struct Point {
    std::int16_t x = 0;
    std::int16_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Text cursor on the 80 x 25 grid of 8 x 14 cells. row 1..25, column 1..81; column 81 is the
// line-full state, reached only by writing in column 80.
struct TextCursor {
    std::uint8_t row = 1;
    std::uint8_t column = 1;
    friend bool operator==(const TextCursor&, const TextCursor&) = default;
};

struct Screen {
    // Row-major: pixel (x, y) is raster[y * SCREEN_WIDTH + x]. Each row starts on a cache line
    // (640 is a multiple of 64), which the drawing's row scans and fills run faster on.
    alignas(64) std::array<Attribute, static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT> raster{};
    std::array<EgaColor, 16> palette = DEFAULT_PALETTE;
    EgaColor borderColor = 0;
    bool modeActive = false;
    Attribute foreground = 15;
    Point graphicsPoint{320, 175};
    TextCursor cursor;
    // The line editor's function-key label row on text row 25 (switched by Ctrl+T).
    bool functionKeyRow = false;

    Attribute& at(int x, int y) { return raster[static_cast<std::size_t>(y) * SCREEN_WIDTH + x]; }
    Attribute at(int x, int y) const {
        return raster[static_cast<std::size_t>(y) * SCREEN_WIDTH + x];
    }
};
