// Drawing on the Screen: the graphics mode, clearing, colours, lines with their clipping,
// boxes, points, the flood fill and the aspect-corrected ellipse. Coordinates are 16-bit
// signed and may lie anywhere; what falls outside x 0..639, y 0..349 is clipped away.
//
// Attribute arguments: only the low 8 bits count; 0..15 draw as they are, 16..255 as 15.
// -1 stands for the screen's foreground in drawLine, drawBox, fillBox, floodFill and
// drawEllipse (plotPoint draws it as 15).
#pragma once

#include <cstdint>
#include <optional>
#include <source_location>

#include "services/machine.h"

// Enters the 640 x 350 mode: raster cleared, foreground 15, cursor at 1,1, graphics point
// (320, 175), row 25 as after clearScreen, default palette, border 0. Does nothing at all when
// the mode is already active.
void setGraphicsMode(Machine& m);

// Every pixel to attribute 0 (row 25 then gets the function-key labels when that row is on),
// graphics point (320, 175), cursor at 1,1. Palette and foreground unchanged.
void clearScreen(Machine& m);

// Foreground attribute 0..15 and the EGA colour 0..63 of attribute 0. Fault 5 for either out
// of range, raised before anything changes.
void setColors(Machine& m, int foreground, int background,
               std::source_location site = std::source_location::current());

// The attribute an argument draws with (-1 is the foreground).
Attribute reduceAttribute(const Screen& screen, int attribute);

struct Segment {
    Point p;
    Point q;
};

// Clips P-Q to the screen, moving one end at a time onto an edge (left, right, top, bottom)
// with the exact quotient rounded half away from zero. Empty when nothing is left. Fault 6
// when a division of the intersection step would overflow (endpoints thousands of pixels off
// the screen).
std::optional<Segment> clipSegment(Point p, Point q,
                                   std::source_location site = std::source_location::current());

// Lines and boxes; the graphics point becomes (x2, y2), unclipped, even when nothing shows.
void drawLine(Machine& m, int x1, int y1, int x2, int y2, int attribute,
              std::source_location site = std::source_location::current());
void drawBox(Machine& m, int x1, int y1, int x2, int y2, int attribute,
             std::source_location site = std::source_location::current());
void fillBox(Machine& m, int x1, int y1, int x2, int y2, int attribute);
void plotPoint(Machine& m, int x, int y, int attribute);

// Fills the 4-connected region around the seed that is bounded by pixels of the fill
// attribute (and the screen border). A seed off the screen or on the fill attribute paints
// nothing. The graphics point becomes the seed first. Fault 7 when m.spanQueueCapacity is
// below 2 (also for a seed off the screen) or when the span queue overflows; what was
// painted stays painted.
void floodFill(Machine& m, int x, int y, int attribute,
               std::source_location site = std::source_location::current());

inline constexpr int ASPECT_NUMERATOR = 187;

// A circle corrected for tall pixels: horizontal radius r = radius rounded half to even,
// vertical radius S(r) = floor((187 r + 128) / 256). Fault 5 for an attribute below -1 or a
// radius with its sign bit set (-0 included); fault 6 for a radius rounding past 32767.
// The graphics point becomes the centre first, also when a fault follows.
void drawEllipse(Machine& m, int x, int y, float radius, int attribute,
                 std::source_location site = std::source_location::current());
