// A short message drawn in the letterbox beside the 4:3 picture (a saved screenshot, say), for
// full screen, where the window's title is not to be seen. It never covers the picture: where
// the bars are too narrow for it, nothing is drawn. For any back end that paints its own
// letterbox.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/contract/picture.h"
#include "platform/display/fit.h"

// The bar the notice goes in: the one left of the picture when the letterbox is at the sides,
// else the one above it; empty (w or h 0) when the picture fills the area.
Rect noticeBar(int width, int height, const Rect& picture);

// Whether the bar holds at least one character of a notice for a picture this tall.
bool noticeFits(const Rect& bar, int pictureHeight);

// The pixel word (0xAARRGGBB) a notice is written in on a border of that colour: white on a
// dark border, black on a light one.
std::uint32_t noticeInk(EgaColor border);

// `text` in lines of at most `columns` characters (none for 0 columns): broken at spaces (which
// are dropped), a word that fits no line broken only after a '-', '/', '\' or '_' (so a file
// name wraps between its parts), and a part of a word still longer than a line shortened to
// fit, its middle given as "..".
std::vector<std::string> noticeLines(std::string_view text, std::size_t columns);

// Draws `text` (UTF-8, shown in the game's font; characters it lacks as '?') at the foot of
// `bar`, in the lines of noticeLines for its width, in `ink` (a pixel word), in glyphs as many
// times the font's size as the picture is 480 rows tall. Lines that do not fit are left out,
// the first ones kept. `pixels` holds rows `pitch` words apart, and `bar` must lie inside it. Returns whether
// anything was drawn.
bool drawNotice(std::uint32_t* pixels, std::size_t pitch, const Rect& bar, int pictureHeight,
                std::string_view text, std::uint32_t ink);
