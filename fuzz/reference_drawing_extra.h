// More plain reference versions of the drawing rules, in the manner of reference_drawing.h:
// the attribute rule, when the clipping arithmetic overflows, and the ellipse's point list.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "reference_drawing.h"

namespace reference {

// The attribute a drawing argument stands for: -1 is the foreground (except for plotPoint,
// which gets its low byte, 255, like any other value), otherwise the low 8 bits with
// 16..255 drawn as 15.
inline Attribute attributeOf(int argument, Attribute foreground, bool minusOneIsForeground = true) {
    if (argument == -1 && minusOneIsForeground) return foreground;
    const int low = argument & 0xFF;
    return static_cast<Attribute>(low > 15 ? 15 : low);
}

// Whether clipping P-Q ends the run with "Overflow". Each move onto an edge computes
// m * n / d as two truncating divisions, m / d and then 2 * r1 * n / d with r1 the first
// remainder; a division whose dividend is more than 14 bits longer than the divisor faults
// (a zero dividend is never tested). The moves themselves follow the exact rational
// rounding of clip(), which the two divisions reproduce.
inline bool clipOverflows(Point p0, Point q0) {
    const auto bits = [](std::int64_t v) { return std::bit_width(static_cast<std::uint64_t>(std::llabs(v))); };
    const auto refused = [&](std::int64_t dividend, std::int64_t divisor) {
        return dividend != 0 && bits(dividend) > bits(divisor) + 14;
    };
    const auto code = [](std::int64_t x, std::int64_t y) {
        return (x < 0 ? 1 : 0) | (x >= SCREEN_WIDTH ? 2 : 0) | (y < 0 ? 4 : 0) | (y >= SCREEN_HEIGHT ? 8 : 0);
    };
    std::int64_t px = p0.x, py = p0.y, qx = q0.x, qy = q0.y;
    for (;;) {
        if ((code(px, py) | code(qx, qy)) == 0) return false;
        if (code(px, py) & code(qx, qy)) return false;
        if (code(px, py) == 0) {
            std::swap(px, qx);
            std::swap(py, qy);
        }
        const int c = code(px, py);
        const bool vertical = (c & 3) != 0;
        const std::int64_t edge = vertical ? ((c & 1) ? 0 : SCREEN_WIDTH - 1) : ((c & 4) ? 0 : SCREEN_HEIGHT - 1);
        // Along a vertical edge the move is in y: m = dy, n = E - x, d = dx; and the roles
        // swap for a horizontal edge.
        const std::int64_t m = vertical ? qy - py : qx - px;
        const std::int64_t n = vertical ? edge - px : edge - py;
        const std::int64_t d = vertical ? qx - px : qy - py;
        if (refused(m, d)) return true;
        const std::int64_t r1 = m - (m / d) * d;
        if (refused(2 * r1 * n, d)) return true;
        if (vertical) {
            py += roundHalfAway(m * n, d);
            px = edge;
        } else {
            px += roundHalfAway(m * n, d);
            py = edge;
        }
    }
}

// The offsets from the centre that an ellipse of horizontal radius r draws, in the order of
// the midpoint walk, before clipping; repeated points are listed again.
inline std::vector<std::pair<int, int>> ellipseOffsets(int r) {
    const auto scaled = [](int v) { return static_cast<int>(std::floor((187.0 * v + 128.0) / 256.0)); };
    std::vector<std::pair<int, int>> offsets;
    int p = 0, q = r, e = 1 - r;
    for (;;) {
        for (int sx : {1, -1})
            for (int sy : {1, -1}) {
                offsets.emplace_back(sx * q, sy * scaled(p));
                offsets.emplace_back(sx * p, sy * scaled(q));
            }
        if (p >= q) return offsets;
        if (e >= 0) {
            e = e + 2 - 2 * q;
            q = q - 1;
        }
        e = e + 2 * p + 3;
        p = p + 1;
    }
}

// The horizontal radius of a radius argument: rounded to the nearest integer, a tie going to
// the even neighbour. Only for radii without the sign bit, at most 32767.5.
inline int ellipseRadius(float radius) {
    const double v = radius;
    const double below = std::floor(v);
    const double rest = v - below;
    const auto r = static_cast<int>(below);
    if (rest > 0.5) return r + 1;
    if (rest < 0.5) return r;
    return r % 2 == 0 ? r : r + 1;
}

}  // namespace reference
