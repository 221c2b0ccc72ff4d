// The Screen record: the picture the back ends show (raster, palette, border colour), with
// the foreground attribute, the current graphics point and the text cursor. Plain data; the
// operations on it live in graphics.h and printing.h.
#pragma once

#include <cstdint>

#include "platform/contract/picture.h"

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

// The picture (raster, palette, border) and the services' own state around it.
struct Screen : Picture {
    bool modeActive = false;
    Attribute foreground = 15;
    Point graphicsPoint{320, 175};
    TextCursor cursor;
    // The line editor's function-key label row on text row 25 (switched by Ctrl+T).
    bool functionKeyRow = false;
};
