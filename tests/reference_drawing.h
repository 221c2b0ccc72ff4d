// Plain reference versions of the drawing rules, written for clarity rather than speed, for
// property tests and fuzzers: a 4-neighbour search for the fill, the closed formula for line
// pixels, clipping with exact rational intersections; and, for the fuzz targets, the attribute
// rule, when the clipping arithmetic overflows, and the ellipse's point list.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "services/graphics.h"
#include "services/screen.h"

namespace reference {

inline bool onScreen(int x, int y) { return x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT; }

// Paints every pixel 4-connected to the seed without crossing a pixel of `fill` (which is
// also the border), staying on the screen.
inline void floodFill(Screen& s, int x, int y, Attribute fill) {
    if (!onScreen(x, y) || s.at(x, y) == fill) return;
    std::vector<Point> pending{{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}};
    s.at(x, y) = fill;
    while (!pending.empty()) {
        const Point p = pending.back();
        pending.pop_back();
        constexpr int STEPS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : STEPS) {
            const int nx = p.x + step[0];
            const int ny = p.y + step[1];
            if (!onScreen(nx, ny) || s.at(nx, ny) == fill) continue;
            s.at(nx, ny) = fill;
            pending.push_back({static_cast<std::int16_t>(nx), static_cast<std::int16_t>(ny)});
        }
    }
}

// floor(n / d) for d > 0.
inline std::int64_t floorDiv(std::int64_t n, std::int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }

// The pixels of segment A-B by the closed formula: along the longer axis one pixel per step
// i, offset floor(minor * i / major + 3/4) across it, counted from the end with the smaller
// x. Sorted.
inline std::vector<Point> linePixels(Point a, Point b) {
    if (b.x < a.x) std::swap(a, b);
    const int dx = b.x - a.x;
    const int s = b.y < a.y ? -1 : 1;
    const int dy = std::abs(b.y - a.y);
    std::vector<Point> pixels;
    if (dx > dy) {
        for (int i = 0; i <= dx; ++i)
            pixels.push_back(
                {static_cast<std::int16_t>(a.x + i),
                 static_cast<std::int16_t>(a.y + s * floorDiv(4LL * dy * i + 3LL * dx, 4LL * dx))});
    } else if (dx == 0) {
        for (int j = 0; j <= dy; ++j) pixels.push_back({a.x, static_cast<std::int16_t>(a.y + s * j)});
    } else {
        for (int j = 0; j <= dy; ++j)
            pixels.push_back({static_cast<std::int16_t>(a.x + floorDiv(4LL * dx * j + 3LL * dy, 4LL * dy)),
                              static_cast<std::int16_t>(a.y + s * j)});
    }
    std::sort(pixels.begin(), pixels.end(),
              [](Point l, Point r) { return std::pair(l.x, l.y) < std::pair(r.x, r.y); });
    return pixels;
}

// The exact quotient num / den rounded to the nearest integer, halves away from zero.
inline std::int64_t roundHalfAway(std::int64_t num, std::int64_t den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const std::int64_t magnitude = (2 * std::llabs(num) + den) / (2 * den);
    return num < 0 ? -magnitude : magnitude;
}

// Clipping by the outcode loop, each move onto an edge rounding the exact rational
// intersection; never faults. The returned ends are unordered.
inline std::optional<std::pair<Point, Point>> clip(Point p0, Point q0) {
    struct V {
        std::int64_t x, y;
    };
    const auto code = [](V v) {
        return (v.x < 0 ? 1 : 0) | (v.x >= SCREEN_WIDTH ? 2 : 0) | (v.y < 0 ? 4 : 0) |
               (v.y >= SCREEN_HEIGHT ? 8 : 0);
    };
    V p{p0.x, p0.y}, q{q0.x, q0.y};
    for (;;) {
        if ((code(p) | code(q)) == 0) break;
        if (code(p) & code(q)) return std::nullopt;
        if (code(p) == 0) std::swap(p, q);
        const int c = code(p);
        if (c & 3) {
            const std::int64_t e = (c & 1) ? 0 : SCREEN_WIDTH - 1;
            p.y += roundHalfAway((q.y - p.y) * (e - p.x), q.x - p.x);
            p.x = e;
        } else {
            const std::int64_t e = (c & 4) ? 0 : SCREEN_HEIGHT - 1;
            p.x += roundHalfAway((q.x - p.x) * (e - p.y), q.y - p.y);
            p.y = e;
        }
    }
    const auto point = [](V v) {
        return Point{static_cast<std::int16_t>(v.x), static_cast<std::int16_t>(v.y)};
    };
    return std::pair(point(p), point(q));
}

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
    const auto bits = [](std::int64_t v) {
        return std::bit_width(static_cast<std::uint64_t>(std::llabs(v)));
    };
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
        const std::int64_t edge = vertical ? ((c & 1) ? 0 : SCREEN_WIDTH - 1)
                                           : ((c & 4) ? 0 : SCREEN_HEIGHT - 1);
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
