// Random sequences of drawLine, drawBox, fillBox, plotPoint, floodFill and drawEllipse (and
// setColors, which changes what -1 stands for) with arbitrary 16-bit arguments on a random
// screen, each call checked against the plain references: the same pixels, the same graphics
// point, and a fault only where the call may raise one (6 for the clipping arithmetic, 7 for
// the fill's queue, 5 and 6 for the ellipse, 5 for colours out of range).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/headless/headless_platform.h"
#include "reference_drawing.h"
#include "services/faults.h"
#include "services/graphics.h"

namespace {

[[noreturn]] void differs(const char* what) {
    std::fprintf(stderr, "drawing differs from the reference: %s\n", what);
    std::abort();
}

// A coordinate near the screen most of the time, so that lines cross it and fills meet
// them, and anywhere in the 16-bit range otherwise.
int coordinate(FuzzedDataProvider& in) {
    if (in.ConsumeBool()) return in.ConsumeIntegral<std::int16_t>();
    return in.ConsumeIntegralInRange<int>(-120, 760);
}

// An attribute argument: mostly 0..15, sometimes -1 or any 16-bit value.
int attribute(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
        case 0: return -1;
        case 1: return in.ConsumeIntegral<std::int16_t>();
        default: return in.ConsumeIntegralInRange<int>(0, 15);
    }
}

Point pointOf(int x, int y) { return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}; }

// The screen the calls start on: blank, a scatter of a few attributes, or dense noise, all
// from a small generator seeded by the input.
void randomScreen(FuzzedDataProvider& in, Screen& s) {
    const int kind = in.ConsumeIntegralInRange<int>(0, 2);
    std::uint64_t state = in.ConsumeIntegral<std::uint64_t>() | 1;
    const int kinds = in.ConsumeIntegralInRange<int>(1, 16);
    const int permille = kind == 1 ? in.ConsumeIntegralInRange<int>(0, 60) : 1000;
    for (Attribute& pixel : s.raster) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        if (kind == 0 || static_cast<int>(state % 1000) >= permille) {
            pixel = 0;
            continue;
        }
        pixel = static_cast<Attribute>((state >> 20) % static_cast<std::uint64_t>(kinds));
    }
    s.foreground = static_cast<Attribute>(in.ConsumeIntegralInRange<int>(0, 15));
}

// The machine under test and the expected screen, kept side by side.
struct Run {
    HeadlessPlatform platform{HeadlessOptions{}};
    Machine m{platform};
    std::unique_ptr<Screen> expected = std::make_unique<Screen>();
    // The expected screen before a fill, kept for the check of a fill that runs out of queue.
    std::unique_ptr<Screen> beforeFill = std::make_unique<Screen>();

    void compare(const char* call) const {
        if (m.screen.raster != expected->raster) differs(call);
        if (!(m.screen.graphicsPoint == expected->graphicsPoint)) differs(call);
        if (m.screen.foreground != expected->foreground || m.screen.palette != expected->palette)
            differs(call);
    }

    void paintLine(int x1, int y1, int x2, int y2, Attribute a) {
        const auto ends = reference::clip(pointOf(x1, y1), pointOf(x2, y2));
        if (!ends) return;
        for (Point p : reference::linePixels(ends->first, ends->second)) expected->at(p.x, p.y) = a;
    }
};

// What the next call is expected to end with: nothing, or one of its own faults.
struct Outcome {
    std::optional<std::uint16_t> fault;
    std::optional<std::uint16_t> alsoAllowed;  // a second number the call may raise instead
};

// Calls `call`; false when the run ended with a fault, after checking it was the one due.
template <typename Call>
bool runs(Call&& call, const Outcome& due, const char* name) {
    try {
        call();
    } catch (const ProgramEnd& end) {
        if (!due.fault || (end.fault != *due.fault && end.fault != due.alsoAllowed)) differs(name);
        return false;
    }
    if (due.fault) differs(name);
    return true;
}

bool line(Run& r, FuzzedDataProvider& in) {
    const int x1 = coordinate(in), y1 = coordinate(in), x2 = coordinate(in), y2 = coordinate(in);
    const int a = attribute(in);
    if (reference::clipOverflows(pointOf(x1, y1), pointOf(x2, y2))) {
        runs([&] { drawLine(r.m, x1, y1, x2, y2, a); }, {FAULT_OVERFLOW, {}}, "drawLine overflow");
        // The clipping faults before a pixel is drawn.
        if (r.m.screen.raster != r.expected->raster) differs("drawLine drew before its overflow");
        return false;
    }
    const bool on = runs([&] { drawLine(r.m, x1, y1, x2, y2, a); }, {}, "drawLine");
    r.paintLine(x1, y1, x2, y2, reference::attributeOf(a, r.expected->foreground));
    r.expected->graphicsPoint = pointOf(x2, y2);
    return on;
}

bool box(Run& r, FuzzedDataProvider& in) {
    const int x1 = coordinate(in), y1 = coordinate(in), x2 = coordinate(in), y2 = coordinate(in);
    const int a = attribute(in);
    const Attribute paint = reference::attributeOf(a, r.expected->foreground);
    const int sides[4][4] = {{x1, y2, x2, y2}, {x1, y1, x2, y1}, {x2, y1, x2, y2}, {x1, y1, x1, y2}};
    // The sides are drawn in order, so a side that overflows leaves those before it drawn.
    bool overflows = false;
    for (const auto& s : sides) {
        if (reference::clipOverflows(pointOf(s[0], s[1]), pointOf(s[2], s[3]))) {
            overflows = true;
            break;
        }
        r.paintLine(s[0], s[1], s[2], s[3], paint);
    }
    Outcome due;
    if (overflows) due.fault = FAULT_OVERFLOW;
    const bool on = runs([&] { drawBox(r.m, x1, y1, x2, y2, a); }, due, "drawBox");
    if (on) r.expected->graphicsPoint = pointOf(x2, y2);
    else if (r.m.screen.raster != r.expected->raster) differs("drawBox before its overflow");
    return on;
}

bool filledBox(Run& r, FuzzedDataProvider& in) {
    const int x1 = coordinate(in), y1 = coordinate(in), x2 = coordinate(in), y2 = coordinate(in);
    const int a = attribute(in);
    runs([&] { fillBox(r.m, x1, y1, x2, y2, a); }, {}, "fillBox");
    const Attribute paint = reference::attributeOf(a, r.expected->foreground);
    for (int y = std::max(std::min(y1, y2), 0); y <= std::min(std::max(y1, y2), SCREEN_HEIGHT - 1); ++y)
        for (int x = std::max(std::min(x1, x2), 0); x <= std::min(std::max(x1, x2), SCREEN_WIDTH - 1); ++x)
            r.expected->at(x, y) = paint;
    r.expected->graphicsPoint = pointOf(x2, y2);
    return true;
}

bool point(Run& r, FuzzedDataProvider& in) {
    const int x = coordinate(in), y = coordinate(in);
    const int a = attribute(in);
    runs([&] { plotPoint(r.m, x, y, a); }, {}, "plotPoint");
    if (reference::onScreen(x, y))
        r.expected->at(x, y) = reference::attributeOf(a, r.expected->foreground, false);
    r.expected->graphicsPoint = pointOf(x, y);
    return true;
}

// A fill that runs out of queue may stop anywhere, but only ever paints its own region.
void checkPartialFill(const Run& r, const Screen& before, Attribute fill) {
    for (std::size_t i = 0; i < before.raster.size(); ++i) {
        const Attribute now = r.m.screen.raster[i];
        if (now == before.raster[i]) continue;
        if (now != fill || r.expected->raster[i] != fill) differs("floodFill painted outside its region");
    }
}

bool fill(Run& r, FuzzedDataProvider& in) {
    const int x = coordinate(in), y = coordinate(in);
    const int a = attribute(in);
    const Attribute paint = reference::attributeOf(a, r.expected->foreground);
    Screen* before = r.beforeFill.get();
    *before = *r.expected;
    reference::floodFill(*r.expected, x, y, paint);
    r.expected->graphicsPoint = pointOf(x, y);
    // Too small a queue faults even for a seed off the screen; a queue that fills up may
    // fault on any fill that needs one.
    Outcome due;
    if (r.m.spanQueueCapacity < 2) due.fault = FAULT_OUT_OF_MEMORY;
    else if (r.expected->raster != before->raster) due.alsoAllowed = FAULT_OUT_OF_MEMORY;
    try {
        floodFill(r.m, x, y, a);
    } catch (const ProgramEnd& end) {
        if (end.fault != FAULT_OUT_OF_MEMORY || (!due.fault && !due.alsoAllowed)) differs("floodFill fault");
        checkPartialFill(r, *before, paint);
        return false;
    }
    if (due.fault) differs("floodFill with no queue");
    return true;
}

// A radius in halves, small or as wide as the screen, or any 32 bits: NaNs, infinities, -0
// and huge values included.
float radius(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: return static_cast<float>(in.ConsumeIntegralInRange<int>(0, 80)) / 2.0f;
        case 1: return static_cast<float>(in.ConsumeIntegralInRange<int>(0, 1400)) / 2.0f;
        case 2: return static_cast<float>(in.ConsumeIntegralInRange<int>(-4, 65540)) / 2.0f;
        default: return std::bit_cast<float>(in.ConsumeIntegral<std::uint32_t>());
    }
}

bool ellipse(Run& r, FuzzedDataProvider& in) {
    const int x = coordinate(in), y = coordinate(in);
    const float rad = radius(in);
    const int a = in.ConsumeBool() ? attribute(in) : in.ConsumeIntegral<std::int16_t>();
    r.expected->graphicsPoint = pointOf(x, y);
    Outcome due;
    if (a < -1 || std::signbit(rad)) {
        due.fault = FAULT_ILLEGAL_FUNCTION_CALL;
    } else if (!(rad < 32768.0f) || reference::ellipseRadius(rad) > 32767) {
        // A NaN has no nearest integer; either fault of the ellipse may end it.
        due.fault = FAULT_OVERFLOW;
        if (std::isnan(rad)) due.alsoAllowed = FAULT_ILLEGAL_FUNCTION_CALL;
    }
    if (!runs([&] { drawEllipse(r.m, x, y, rad, a); }, due, "drawEllipse")) {
        if (r.m.screen.raster != r.expected->raster) differs("drawEllipse drew before its fault");
        return false;
    }
    const Attribute paint = reference::attributeOf(a, r.expected->foreground);
    for (auto [dx, dy] : reference::ellipseOffsets(reference::ellipseRadius(rad)))
        if (reference::onScreen(x + dx, y + dy)) r.expected->at(x + dx, y + dy) = paint;
    return true;
}

// Colours change what -1 stands for; out of range they fault before anything changes.
bool colors(Run& r, FuzzedDataProvider& in) {
    const int foreground = in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(-1, 16)
                                            : in.ConsumeIntegral<std::int16_t>();
    const int background = in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(-1, 64)
                                            : in.ConsumeIntegral<std::int16_t>();
    Outcome due;
    if (foreground < 0 || foreground > 15 || background < 0 || background > 63)
        due.fault = FAULT_ILLEGAL_FUNCTION_CALL;
    if (!runs([&] { setColors(r.m, foreground, background); }, due, "setColors")) {
        r.compare("setColors before its fault");
        return false;
    }
    r.expected->foreground = static_cast<Attribute>(foreground);
    r.expected->palette[0] = static_cast<EgaColor>(background);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Run r;
    setGraphicsMode(r.m);
    randomScreen(in, r.m.screen);
    *r.expected = r.m.screen;
    // Now and then a queue small enough to fill up.
    if (in.ConsumeIntegralInRange<int>(0, 3) == 0)
        r.m.spanQueueCapacity = in.ConsumeIntegralInRange<std::size_t>(0, 40);
    for (int calls = 0; calls < 48 && in.remaining_bytes() > 0; ++calls) {
        bool on = false;
        const char* name = "";
        switch (in.ConsumeIntegralInRange<int>(0, 6)) {
            case 0: on = line(r, in), name = "drawLine"; break;
            case 1: on = box(r, in), name = "drawBox"; break;
            case 2: on = filledBox(r, in), name = "fillBox"; break;
            case 3: on = point(r, in), name = "plotPoint"; break;
            case 4: on = fill(r, in), name = "floodFill"; break;
            case 5: on = ellipse(r, in), name = "drawEllipse"; break;
            default: on = colors(r, in), name = "setColors"; break;
        }
        // A fault ends the run; nothing is drawn after it.
        if (!on) break;
        r.compare(name);
    }
    return 0;
}
