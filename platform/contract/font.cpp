// The glyphs of code page 437, looked up in the generated table.
#include "platform/contract/font.h"

#include "platform/contract/font_table.h"

const Glyph& glyphOf(std::uint8_t code) { return FONT_GLYPHS[code]; }
