// The aspect-corrected circle: a midpoint walk over one octant, mirrored eight ways, with
// the vertical offsets scaled by 187/256 for the screen's tall pixels.
#include <cmath>
#include <cstdint>

#include "services/faults.h"
#include "services/graphics.h"

namespace {

// A vertical offset scaled by 187/256 and rounded to the nearest integer (offsets are never
// negative here).
int scaled(int v) { return (ASPECT_NUMERATOR * v + 128) >> 8; }

void plotClipped(Screen& s, int x, int y, Attribute attribute) {
    if (x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT) s.at(x, y) = attribute;
}

// The four sign combinations of (dx, dy) around the centre; a point met twice is simply
// drawn twice.
void plotFour(Screen& s, int cx, int cy, int dx, int dy, Attribute attribute) {
    plotClipped(s, cx + dx, cy + dy, attribute);
    plotClipped(s, cx - dx, cy + dy, attribute);
    plotClipped(s, cx + dx, cy - dy, attribute);
    plotClipped(s, cx - dx, cy - dy, attribute);
}

}  // namespace

void drawEllipse(Machine& m, int x, int y, float radius, int attribute, std::source_location site) {
    Screen& s = m.screen;
    const auto cx = static_cast<std::int16_t>(x), cy = static_cast<std::int16_t>(y);
    s.graphicsPoint = {cx, cy};
    if (attribute < -1) raiseFault(FAULT_ILLEGAL_FUNCTION_CALL, site);
    // The sign bit decides, so -0 is refused like any negative radius.
    if (std::signbit(radius)) raiseFault(FAULT_ILLEGAL_FUNCTION_CALL, site);
    // Halves go to the even neighbour; the default rounding mode is never changed. A NaN or
    // an infinity fails the range test too.
    const double rounded = std::nearbyint(static_cast<double>(radius));
    if (!(rounded <= 32767.0)) raiseFault(FAULT_OVERFLOW, site);
    const Attribute a = reduceAttribute(s, attribute);

    const int r = static_cast<int>(rounded);
    int p = 0;
    int q = r;
    int e = 1 - r;
    for (;;) {
        plotFour(s, cx, cy, q, scaled(p), a);
        plotFour(s, cx, cy, p, scaled(q), a);
        if (p >= q) return;
        if (e >= 0) {
            e += 2 - 2 * q;
            --q;
        }
        e += 2 * p + 3;
        ++p;
    }
}
