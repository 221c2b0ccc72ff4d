// The window icon, worked out per pixel from the room view's geometry: a white corner line in
// the middle, ceiling and floor edges falling away to the sides, the ceiling light blue, the
// floor light green and the walls in the room's background colour.
#include "platform/display/icon.h"

#include <cmath>

#include "platform/contract/picture.h"
#include "platform/display/frame.h"

namespace {

// The room view's colours: walls in EGA colour 14, ceiling and floor in the default palette's
// attributes 9 and 10, edges in attribute 15.
constexpr EgaColor WALL = 14;
constexpr EgaColor CEILING = DEFAULT_PALETTE[9];
constexpr EgaColor FLOOR = DEFAULT_PALETTE[10];
constexpr EgaColor EDGE = DEFAULT_PALETTE[15];

// A symmetric corner seen from close by, in icon pixels: the corner line runs from
// CORNER_TOP to CORNER_BOTTOM in the middle and the edges drop DROP over half the width.
constexpr double CORNER_TOP = ICON_SIZE * 0.30;
constexpr double CORNER_BOTTOM = ICON_SIZE * 0.70;
constexpr double DROP = ICON_SIZE * 0.22;
constexpr double EDGE_HALF_WIDTH = ICON_SIZE / 40.0;

EgaColor colourAt(double x, double y) {
    const double centre = ICON_SIZE / 2.0;
    const double side = std::abs(x - centre) / centre;
    const double ceilingEdge = CORNER_TOP - DROP * side;
    const double floorEdge = CORNER_BOTTOM + DROP * side;
    const bool onCorner = std::abs(x - centre) < EDGE_HALF_WIDTH && y > ceilingEdge && y < floorEdge;
    if (onCorner || std::abs(y - ceilingEdge) < EDGE_HALF_WIDTH || std::abs(y - floorEdge) < EDGE_HALF_WIDTH)
        return EDGE;
    if (y < ceilingEdge) return CEILING;
    if (y > floorEdge) return FLOOR;
    return WALL;
}

}  // namespace

std::vector<std::uint32_t> roomCornerIcon() {
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(ICON_SIZE) * ICON_SIZE);
    for (int y = 0; y < ICON_SIZE; ++y)
        for (int x = 0; x < ICON_SIZE; ++x) pixels.push_back(packColor(rgbOf(colourAt(x + 0.5, y + 0.5))));
    return pixels;
}
