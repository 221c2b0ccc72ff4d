// The 8 x 14 glyphs of code page 437 as the display adapter shows them in its 350-line modes.
// Codes 0-31 and 127 are pictures (code 25 is the down arrow), not control characters.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int GLYPH_WIDTH = 8;
inline constexpr int GLYPH_HEIGHT = 14;

// One byte per glyph row, the leftmost pixel in the high bit.
using Glyph = std::array<std::uint8_t, GLYPH_HEIGHT>;

const Glyph& glyphOf(std::uint8_t code);
