// The glyphs of code page 437, looked up in the generated table.
#include "platform/font.h"

#include "platform/font_table.h"

const Glyph& glyphOf(std::uint8_t code) { return FONT_GLYPHS[code]; }
