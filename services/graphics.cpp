// The graphics mode, clearing and colours of the Screen, the attribute rule shared by the
// drawing operations, and the straight-line primitives: clipping, line stepping, lines,
// boxes, points and the span flood fill.
#include "services/graphics.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

#include "services/faults.h"
#include "services/printing.h"

namespace {

constexpr int X_MAX = SCREEN_WIDTH - 1;
constexpr int Y_MAX = SCREEN_HEIGHT - 1;

// A byte in every lane of a word: ONES * b holds b eight times.
constexpr std::uint64_t ONES = 0x0101010101010101ULL;

// Coordinates are 16-bit; a wider argument keeps its low 16 bits, as in the game's arithmetic.
std::int16_t coordinate(int v) { return static_cast<std::int16_t>(v); }

bool onScreen(int x, int y) { return x >= 0 && x <= X_MAX && y >= 0 && y <= Y_MAX; }

Attribute* rowOf(Screen& s, int y) { return s.raster.data() + static_cast<std::size_t>(y) * SCREEN_WIDTH; }

// Only the low 8 bits of an attribute argument count; 16..255 draw as 15.
Attribute lowByteAttribute(int attribute) { return static_cast<Attribute>(std::min(attribute & 0xFF, 15)); }

}  // namespace

void setGraphicsMode(Machine& m) {
    Screen& s = m.screen;
    if (s.modeActive) return;
    s.raster.fill(0);
    s.foreground = 15;
    s.cursor = {1, 1};
    s.graphicsPoint = {320, 175};
    if (s.functionKeyRow) drawFunctionKeyRow(m);
    s.palette = DEFAULT_PALETTE;
    s.borderColor = 0;
    s.modeActive = true;
}

// Always attribute 0: the background colour is a palette matter, so the screen clears to
// whatever colour entry 0 shows at the time (the briefcase clears while it is still the
// room's yellow, then turns it black).
void clearScreen(Machine& m) {
    Screen& s = m.screen;
    s.raster.fill(0);
    if (s.functionKeyRow) drawFunctionKeyRow(m);
    s.graphicsPoint = {320, 175};
    s.cursor = {1, 1};
}

void setColors(Machine& m, int foreground, int background, std::source_location site) {
    if (foreground < 0 || foreground > 15) raiseFault(FAULT_ILLEGAL_FUNCTION_CALL, site);
    if (background < 0 || background > 63) raiseFault(FAULT_ILLEGAL_FUNCTION_CALL, site);
    // The background is an EGA colour number put straight into palette entry 0, not an
    // attribute looked up in the palette: the room's background 14 is the dark yellow
    // (170, 170, 85) of colour 14, not the bright yellow that attribute 14 shows.
    m.screen.palette[0] = static_cast<EgaColor>(background);
    m.screen.foreground = static_cast<Attribute>(foreground);
}

Attribute reduceAttribute(const Screen& screen, int attribute) {
    if (attribute == -1) return screen.foreground;
    return lowByteAttribute(attribute);
}

// ---- Clipping ---------------------------------------------------------------------------

namespace {

enum Outcode : int { OUT_LEFT = 1, OUT_RIGHT = 2, OUT_TOP = 4, OUT_BOTTOM = 8 };

struct Vertex {
    std::int64_t x;
    std::int64_t y;
};

int outcode(const Vertex& v) {
    int code = 0;
    if (v.x < 0) code |= OUT_LEFT;
    if (v.x > X_MAX) code |= OUT_RIGHT;
    if (v.y < 0) code |= OUT_TOP;
    if (v.y > Y_MAX) code |= OUT_BOTTOM;
    return code;
}

// A truncating division that refuses a dividend more than 14 bits longer than the divisor:
// its quotient might not fit 16 bits. Decided on bit lengths alone, before dividing, so some
// quotients that would fit are refused too. A zero dividend needs no test.
std::int64_t guardedDivide(std::int64_t dividend, std::int64_t divisor, std::source_location site) {
    if (dividend == 0) return 0;
    const auto bits = [](std::int64_t v) {
        return std::bit_width(static_cast<std::uint64_t>(std::llabs(v)));
    };
    if (bits(dividend) > bits(divisor) + 14) raiseFault(FAULT_OVERFLOW, site);
    return dividend / divisor;
}

// m * n / d rounded to the nearest integer, halves away from zero, by two truncating
// divisions (the ones the overflow rule tests): m / d splits into a quotient and a
// remainder, and the remainder's share is taken doubled and then halved with the rounding.
// Both parts have the sign of m * n / d, so rounding the second part alone rounds the sum.
std::int64_t roundedQuotient(std::int64_t m, std::int64_t n, std::int64_t d, std::source_location site) {
    const std::int64_t q1 = guardedDivide(m, d, site);
    const std::int64_t r1 = m - q1 * d;
    const std::int64_t q2 = guardedDivide(2 * r1 * n, d, site);
    const std::int64_t half = q2 >= 0 ? (q2 + 1) >> 1 : q2 >> 1;  // shifts round toward minus infinity
    return q1 * n + half;
}

// Moves P along P-Q onto the first edge it lies outside of, in the order left, right, top,
// bottom. The move starts from P as the previous move left it, already rounded.
void moveOntoEdge(Vertex& p, const Vertex& q, int code, std::source_location site) {
    if (code & (OUT_LEFT | OUT_RIGHT)) {
        const std::int64_t edge = (code & OUT_LEFT) ? 0 : X_MAX;
        p.y += roundedQuotient(q.y - p.y, edge - p.x, q.x - p.x, site);
        p.x = edge;
    } else {
        const std::int64_t edge = (code & OUT_TOP) ? 0 : Y_MAX;
        p.x += roundedQuotient(q.x - p.x, edge - p.y, q.y - p.y, site);
        p.y = edge;
    }
}

}  // namespace

std::optional<Segment> clipSegment(Point p0, Point q0, std::source_location site) {
    Vertex p{p0.x, p0.y};
    Vertex q{q0.x, q0.y};
    for (;;) {
        int codeP = outcode(p);
        int codeQ = outcode(q);
        if ((codeP | codeQ) == 0) break;
        if (codeP & codeQ) return std::nullopt;
        if (codeP == 0) {
            std::swap(p, q);
            std::swap(codeP, codeQ);
        }
        moveOntoEdge(p, q, codeP, site);
    }
    // A rounded intersection lies between the two integer ends, so it still fits 16 bits.
    return Segment{{coordinate(static_cast<int>(p.x)), coordinate(static_cast<int>(p.y))},
                   {coordinate(static_cast<int>(q.x)), coordinate(static_cast<int>(q.y))}};
}

// ---- Lines ------------------------------------------------------------------------------

namespace {

// The line stepping. Along the longer axis there is one pixel per step, and the side step
// comes as soon as the exact line has passed a quarter pixel beyond the current row (or
// column), not half a pixel: e starts at 4 minor - major, where a midpoint rule would start
// at 2 minor - major. After each pixel, e >= 0 takes the side step and adds
// 4 (minor - major); otherwise e gains 4 minor.
//
// plotRun(x, y, n) receives the pixels (x, y) to (x + n - 1, y). A flat segment hands over
// each row's pixels as one run, counted with the same steps; a steep one has one pixel per
// row.
template <typename PlotRun>
void stepFlat(int x, int y, int major, int minor, int s, PlotRun plotRun) {
    int e = 4 * minor - major;
    int remaining = major + 1;
    // A level segment is one run.
    if (minor == 0) {
        plotRun(x, y, remaining);
        return;
    }
    // The first run is counted step by step. After a side step e lies in
    // [4 (minor - major), 4 (minor - major) + 4 minor), so every later run has one of two
    // lengths, q or q + 1 pixels, q = ceil((major - minor) / minor): one comparison tells
    // which, with e where the step-by-step count would leave it.
    int n = 1;
    for (; e < 0 && n < remaining; ++n) e += 4 * minor;
    const int q = (major - minor + minor - 1) / minor;
    for (;;) {
        plotRun(x, y, n);
        remaining -= n;
        if (remaining == 0) return;
        x += n;
        y += s;
        e += 4 * (minor - major);
        const int shorter = e + 4 * minor * (q - 1);
        if (shorter >= 0) {
            n = q;
            e = shorter;
        } else {
            n = q + 1;
            e = shorter + 4 * minor;
        }
        // The last run stops at the segment's end.
        n = std::min(n, remaining);
    }
}

template <typename PlotRun>
void stepSteep(int x, int y, int major, int minor, int s, PlotRun plotRun) {
    int e = 4 * minor - major;
    for (int i = 0; i <= major; ++i) {
        plotRun(x, y, 1);
        if (e >= 0) {
            ++x;
            e += 4 * (minor - major);
        } else {
            e += 4 * minor;
        }
        y += s;
    }
}

// Walks segment A-B from the end with the smaller x (the upper end of a vertical segment).
template <typename PlotRun>
void walkSegment(Point a, Point b, PlotRun plotRun) {
    if (std::tie(b.x, b.y) < std::tie(a.x, a.y)) std::swap(a, b);
    const int dx = b.x - a.x;
    const int s = b.y < a.y ? -1 : 1;
    const int dy = (b.y - a.y) * s;
    if (dx > dy) stepFlat(a.x, a.y, dx, dy, s, plotRun);
    else stepSteep(a.x, a.y, dy, dx, s, plotRun);
}

// n >= 2 pixels of one attribute. A call of memset costs more than a few stores, so runs of up
// to 16 are two stores of a word that overlap in the middle.
void storeRun(Attribute* p, int n, Attribute attribute) {
    auto twoStores = [&](auto word) {
        word = static_cast<decltype(word)>(ONES * attribute);
        std::memcpy(p, &word, sizeof word);
        std::memcpy(p + n - static_cast<int>(sizeof word), &word, sizeof word);
    };
    if (n <= 3) twoStores(std::uint16_t{});
    else if (n <= 7) twoStores(std::uint32_t{});
    else if (n <= 16) twoStores(std::uint64_t{});
    else std::memset(p, attribute, static_cast<std::size_t>(n));
}

// A line clipped and drawn, leaving the graphics point alone.
void drawClippedLine(Screen& s, int x1, int y1, int x2, int y2, Attribute attribute,
                     std::source_location site) {
    const auto segment =
        clipSegment({coordinate(x1), coordinate(y1)}, {coordinate(x2), coordinate(y2)}, site);
    if (!segment) return;
    // The raster and attribute are captured by value: a store of a byte may alias anything
    // reached through a reference, which would reload them for every pixel.
    walkSegment(segment->p, segment->q, [raster = s.raster.data(), attribute](int x, int y, int n) {
        Attribute* p = raster + y * SCREEN_WIDTH + x;
        if (n == 1) *p = attribute;
        else storeRun(p, n, attribute);
    });
}

}  // namespace

// The line walk on its own, for the tests (declared in their service_seams.h).
std::vector<Point> rasterizeSegment(Point a, Point b) {
    std::vector<Point> pixels;
    pixels.reserve(static_cast<std::size_t>(std::max(std::abs(b.x - a.x), std::abs(b.y - a.y))) + 1);
    walkSegment(a, b, [&](int x, int y, int n) {
        for (int i = 0; i < n; ++i) pixels.push_back({coordinate(x + i), coordinate(y)});
    });
    return pixels;
}

void drawLine(Machine& m, int x1, int y1, int x2, int y2, int attribute, std::source_location site) {
    drawClippedLine(m.screen, x1, y1, x2, y2, reduceAttribute(m.screen, attribute), site);
    m.screen.graphicsPoint = {coordinate(x2), coordinate(y2)};
}

void drawBox(Machine& m, int x1, int y1, int x2, int y2, int attribute, std::source_location site) {
    Screen& s = m.screen;
    const Attribute a = reduceAttribute(s, attribute);
    // Each side is clipped on its own; the corners are drawn twice.
    drawClippedLine(s, x1, y2, x2, y2, a, site);
    drawClippedLine(s, x1, y1, x2, y1, a, site);
    drawClippedLine(s, x2, y1, x2, y2, a, site);
    drawClippedLine(s, x1, y1, x1, y2, a, site);
    s.graphicsPoint = {coordinate(x2), coordinate(y2)};
}

void fillBox(Machine& m, int x1, int y1, int x2, int y2, int attribute) {
    Screen& s = m.screen;
    s.graphicsPoint = {coordinate(x2), coordinate(y2)};
    const int ax = coordinate(x1), bx = coordinate(x2), ay = coordinate(y1), by = coordinate(y2);
    const int left = std::min(ax, bx), right = std::max(ax, bx);
    const int top = std::min(ay, by), bottom = std::max(ay, by);
    if (right < 0 || left > X_MAX || bottom < 0 || top > Y_MAX) return;
    const int l = std::max(left, 0), r = std::min(right, X_MAX);
    const Attribute a = reduceAttribute(s, attribute);
    for (int y = std::max(top, 0); y <= std::min(bottom, Y_MAX); ++y)
        std::memset(rowOf(s, y) + l, a, static_cast<std::size_t>(r - l + 1));
}

void plotPoint(Machine& m, int x, int y, int attribute) {
    Screen& s = m.screen;
    const std::int16_t px = coordinate(x), py = coordinate(y);
    s.graphicsPoint = {px, py};
    // No foreground rule here: -1 keeps only its low byte, 255, and so draws as 15.
    if (onScreen(px, py)) s.at(px, py) = lowByteAttribute(attribute);
}

// ---- Flood fill -------------------------------------------------------------------------

namespace {

// Row scans for the border attribute. Eight pixels are tested at a time where a whole word
// can be skipped; the pixel loop then finds the exact position.
constexpr std::uint64_t HIGHS = 0x8080808080808080ULL;

std::uint64_t load8(const Attribute* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

bool holdsByte(std::uint64_t word, Attribute b) {
    const std::uint64_t x = word ^ (ONES * b);
    return ((x - ONES) & ~x & HIGHS) != 0;
}

// The first x in from..to holding b, or to + 1.
int nextBorder(const Attribute* row, int from, int to, Attribute b) {
    if (from > to) return to + 1;
    const void* hit = std::memchr(row + from, b, static_cast<std::size_t>(to - from + 1));
    return hit ? static_cast<int>(static_cast<const Attribute*>(hit) - row) : to + 1;
}

// The last x in 0..from holding b, or -1.
int previousBorder(const Attribute* row, int from, Attribute b) {
    int x = from;
    while (x >= 7 && !holdsByte(load8(row + x - 7), b)) x -= 8;
    while (x >= 0 && row[x] != b) --x;
    return x;
}

// The first x in from..to not holding b, or to + 1.
int nextOpen(const Attribute* row, int from, int to, Attribute b) {
    int x = from;
    while (x + 7 <= to && load8(row + x) == ONES * b) x += 8;
    while (x <= to && row[x] == b) ++x;
    return x;
}

// One fill in progress. The fill attribute is also the border, so painted pixels count as
// border from then on: that is what keeps a run from being found twice. The queue is a ring
// in the machine's storage.
class SpanFill {
public:
    SpanFill(Machine& m, Attribute fill, std::source_location site)
        : screen_(m.screen), queue_(m.spanQueue), capacity_(m.spanQueueCapacity), fill_(fill), site_(site) {
        if (queue_.size() != capacity_) queue_.resize(capacity_);
    }

    // The seed's run goes down through the queue and up at once: its upward entry is put in
    // front of the downward one and taken first, so the queue holds what it would if the
    // upward one were processed without queueing (the fill has room for two entries), and
    // every entry is processed in one place.
    void run(int x, int y) {
        const Run seed = paintRun(y, x, true);
        put(seed, y, false);
        putFirst(seed, y, true);
        while (count_ > 0) processFront();
    }

private:
    struct Run {
        int left;
        int right;
    };

    static SpanEntry entry(Run r, int y, bool up) {
        return {static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(y),
                static_cast<std::int16_t>(r.right - r.left + 1), up};
    }

    // Paints the run through the open pixel x of row y: right up to the pixel before the
    // next border or the screen edge, and left likewise when asked.
    Run paintRun(int y, int x, bool extendLeft) {
        Attribute* row = rowOf(screen_, y);
        const int right = nextBorder(row, x, X_MAX, fill_) - 1;
        const int left = extendLeft ? previousBorder(row, x, fill_) + 1 : x;
        std::memset(row + left, fill_, static_cast<std::size_t>(right - left + 1));
        return {left, right};
    }

    // Examines the row beyond an entry's run in its direction and paints the runs found
    // there under it. A run's overhang past either end of the entry goes back the other
    // way; the pixels just past the entry's ends hold the border, so an overhang of one
    // pixel needs no entry.
    void process(Run span, int from, bool up) {
        const int y = up ? from - 1 : from + 1;
        if (y < 0 || y > Y_MAX) return;
        const int left = span.left;
        const int right = span.right;
        const Attribute* row = rowOf(screen_, y);
        for (int x = nextOpen(row, left, right, fill_); x <= right;) {
            // Only a run found at the entry's left end can reach further left: any later
            // run starts just past a border pixel.
            const Run r = paintRun(y, x, x == left);
            if (r.left <= left - 2) put({r.left, left - 1}, y, !up);
            put(r, y, up);
            if (r.right >= right + 2) put({right + 2, r.right}, y, !up);
            if (r.right >= right) return;
            x = nextOpen(row, r.right + 1, right, fill_);
        }
    }

    void put(Run r, int y, bool up) {
        if (count_ == capacity_) raiseFault(FAULT_OUT_OF_MEMORY, site_);
        std::size_t tail = head_ + count_;
        if (tail >= capacity_) tail -= capacity_;
        queue_[tail] = entry(r, y, up);
        ++count_;
    }

    // At the front of the queue; only with room left (the seed's entries).
    void putFirst(Run r, int y, bool up) {
        head_ = head_ == 0 ? capacity_ - 1 : head_ - 1;
        queue_[head_] = entry(r, y, up);
        ++count_;
    }

    // Takes the front entry out of the queue, freeing its place, and processes it. The
    // fields are read one by one: the entry was usually stored a moment ago field by field,
    // and a single wide load of it would have to wait for those stores to reach the cache.
    void processFront() {
        const SpanEntry& front = queue_[head_];
        const Run span{front.left, front.left + front.length - 1};
        const int y = front.y;
        const bool up = front.up;
        if (++head_ == capacity_) head_ = 0;
        --count_;
        process(span, y, up);
    }

    Screen& screen_;
    std::vector<SpanEntry>& queue_;
    std::size_t capacity_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    Attribute fill_;
    std::source_location site_;
};

}  // namespace

void floodFill(Machine& m, int x, int y, int attribute, std::source_location site) {
    const std::int16_t sx = coordinate(x), sy = coordinate(y);
    m.screen.graphicsPoint = {sx, sy};
    // The queue is obtained before the seed is looked at, so a queue too small for even the
    // two first entries ends the run also for a seed off the screen.
    if (m.spanQueueCapacity < 2) raiseFault(FAULT_OUT_OF_MEMORY, site);
    if (!onScreen(sx, sy)) return;
    const Attribute fill = reduceAttribute(m.screen, attribute);
    if (m.screen.at(sx, sy) == fill) return;
    SpanFill(m, fill, site).run(sx, sy);
}
