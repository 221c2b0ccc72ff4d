// Plain reference versions of the drawing rules, written for clarity rather than speed, for
// property tests and fuzzers: a 4-neighbour search for the fill, the closed formula for line
// pixels, and clipping with exact rational intersections.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "services/graphics.h"
#include "services/screen.h"

namespace reference {

inline bool onScreen(int x, int y) {
    return x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT;
}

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
inline std::int64_t floorDiv(std::int64_t n, std::int64_t d) {
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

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
            pixels.push_back({static_cast<std::int16_t>(a.x + i),
                              static_cast<std::int16_t>(a.y + s * floorDiv(4LL * dy * i + 3LL * dx, 4LL * dx))});
    } else if (dx == 0) {
        for (int j = 0; j <= dy; ++j)
            pixels.push_back({a.x, static_cast<std::int16_t>(a.y + s * j)});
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
    const auto point = [](V v) { return Point{static_cast<std::int16_t>(v.x), static_cast<std::int16_t>(v.y)}; };
    return std::pair(point(p), point(q));
}

}  // namespace reference
