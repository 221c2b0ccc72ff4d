// The generated glyph table behind glyphOf (platform/font_table.cpp, written by
// tools/make_font_table.py).
#pragma once

#include <array>

#include "platform/contract/font.h"

extern const std::array<Glyph, 256> FONT_GLYPHS;
