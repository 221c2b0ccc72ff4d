// Lines, clipping, boxes, points and attributes on a fresh screen per case, and the mode and
// colour operations: tables of exact pixels, and properties against the closed-formula line
// and the exact-rational clipping in reference_drawing.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "case_name.h"
#include "machine_fixture.h"
#include "platform/display/frame.h"
#include "reference_drawing.h"
#include "service_seams.h"

namespace {

using Pixels = std::vector<Point>;

// The list is taken by value, so the caller keeps its drawing order. Duplicates survive the sort,
// so a pixel produced twice still fails a comparison with a table that lists it once.
Pixels sorted(Pixels p) {
    std::sort(p.begin(), p.end(), [](Point l, Point r) { return std::pair(l.x, l.y) < std::pair(r.x, r.y); });
    return p;
}

// The pixels holding `attribute`, sorted by x then y.
Pixels pixelsOf(const Screen& s, Attribute attribute) {
    Pixels p;
    // Walking x in the outer loop and y in the inner one yields the promised order without a sort.
    // Swapping the loops would break the tests that compare this list directly with the reference
    // pixels.
    for (int x = 0; x < SCREEN_WIDTH; ++x)
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            if (s.at(x, y) == attribute)
                p.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
    return p;
}

// Lists are compared as text so that a failed check prints readable coordinates. An empty list
// gives an empty string, which is how a line that misses the screen is matched.
std::string show(const Pixels& pixels) {
    std::string out;
    for (Point p : pixels) out += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return out;
}

// ---- Line stepping ------------------------------------------------------------------------

struct RasterCase {
    const char* name;
    Point a;
    Point b;
    Pixels pixels;  // sorted
};

// The expected pixels follow one rule: along the longer axis, the other coordinate moves on once
// its fraction reaches a quarter, not a half. For {0, 0} to {8, 3}, column 1 is at 0.375 and
// already takes row 1, column 3 at 1.125 stays on row 1, and column 4 at 1.5 takes row 2.
const RasterCase RASTER_CASES[] = {
    {"quarterPixelStep", {0, 0}, {4, 1}, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
    {"threeRowsOverEight",
     {0, 0},
     {8, 3},
     {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 3}}},
    {"steep", {0, 0}, {1, 4}, {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}},
    {"exactDiagonalUp", {0, 0}, {5, -5}, {{0, 0}, {1, -1}, {2, -2}, {3, -3}, {4, -4}, {5, -5}}},
    {"singlePoint", {7, 9}, {7, 9}, {{7, 9}}},
    {"vertical", {3, 5}, {3, 1}, {{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}}},
    {"horizontal", {5, 2}, {1, 2}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
    // A slope below a quarter never steps early: one row step, at the three-quarter column.
    {"shallow", {0, 0}, {7, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}},
};

class RasterTable : public testing::TestWithParam<RasterCase> {};

// Swapping the ends must give the same set of pixels. With quarter-point stepping that is not
// automatic, because stepping from the other end would move the row change to a different column.
TEST_P(RasterTable, PixelsInEitherOrder) {
    const RasterCase& c = GetParam();
    EXPECT_EQ(show(sorted(rasterizeSegment(c.a, c.b))), show(c.pixels));
    EXPECT_EQ(show(sorted(rasterizeSegment(c.b, c.a))), show(c.pixels));
}

TEST_P(RasterTable, StartsAtTheEndWithTheSmallerX) {
    const RasterCase& c = GetParam();
    // With equal x this picks b, but the value is then unused: the check below is skipped for
    // vertical and single-point cases, where the smaller x does not decide the start.
    const Point start = c.a.x < c.b.x ? c.a : c.b;
    // The ends are passed swapped, so where a is the left end the start cannot simply be the first
    // argument: quarterPixelStep is called from {4, 1} and must still begin at {0, 0}.
    const Pixels drawn = rasterizeSegment(c.b, c.a);
    if (c.a.x != c.b.x) {
        EXPECT_EQ(drawn.front(), start);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, RasterTable, testing::ValuesIn(RASTER_CASES), CaseName{});

TEST(RasterizeProperty, MatchesTheClosedFormulaAndIsConnected) {
    // The fixed seed makes a failing segment come up again on the next run with the same standard
    // library.
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> x(0, SCREEN_WIDTH - 1), y(0, SCREEN_HEIGHT - 1);
    for (int i = 0; i < 20000; ++i) {
        // Mostly short segments, where rounding cases are dense, and some long ones.
        Point a{static_cast<std::int16_t>(x(random)), static_cast<std::int16_t>(y(random))};
        Point b = a;
        if (i % 4 == 0) {
            b = {static_cast<std::int16_t>(x(random)), static_cast<std::int16_t>(y(random))};
        } else {
            // The offset runs from -20 to 20, and the cast to int keeps the subtraction signed.
            // Clamping holds the end on the screen: a.x = 5 with offset -20 gives -15, which
            // becomes 0.
            b.x = static_cast<std::int16_t>(
                std::clamp(a.x + static_cast<int>(random() % 41) - 20, 0, SCREEN_WIDTH - 1));
            b.y = static_cast<std::int16_t>(
                std::clamp(a.y + static_cast<int>(random() % 41) - 20, 0, SCREEN_HEIGHT - 1));
        }
        const Pixels forward = rasterizeSegment(a, b);
        ASSERT_EQ(show(sorted(forward)), show(reference::linePixels(a, b))) << show({a, b});
        ASSERT_EQ(show(sorted(rasterizeSegment(b, a))), show(sorted(forward))) << show({a, b});
        // Comparing sorted sets says nothing about drawing order, so this walks the unsorted list:
        // neighbours may differ by at most one in x and in y, which rules out gaps and jumps. A
        // one-pixel list skips the loop.
        for (std::size_t k = 1; k < forward.size(); ++k) {
            ASSERT_LE(std::abs(forward[k].x - forward[k - 1].x), 1);
            ASSERT_LE(std::abs(forward[k].y - forward[k - 1].y), 1);
        }
    }
}

// ---- Clipping -----------------------------------------------------------------------------

struct ClipCase {
    const char* name;
    Point p;
    Point q;
    // Holds nullopt when no part of the segment reaches the screen, which is a normal result and
    // not a fault.
    std::optional<std::pair<Point, Point>> clipped;  // ends in either order
};

// The half cases also fix which end the rounding is measured from: the one being cut off. In
// halfDown the offset from {-1, 5} is -0.5, which rounds to -1 and gives row 4; measured from {1,
// 4} it would be +0.5 and give row 5. In passesOutsideTheCorner the ends lie beyond different
// sides, so the miss only shows once a cut has been made.
const ClipCase CLIP_CASES[] = {
    {"inside", {10, 20}, {30, 40}, std::pair(Point{10, 20}, Point{30, 40})},
    {"corridorEdge", {-20, 125}, {641, 124}, std::pair(Point{0, 125}, Point{639, 124})},
    {"briefcaseLine", {600, 50}, {670, 0}, std::pair(Point{600, 50}, Point{639, 22})},
    {"rightThenTop", {160, 75}, {641, -24}, std::pair(Point{160, 75}, Point{523, 0})},
    {"cornerToOnePixel", {0, 300}, {-50, 400}, std::pair(Point{0, 300}, Point{0, 300})},
    {"verticalOffLeft", {-20, 100}, {-20, 300}, std::nullopt},
    {"bothAboveAtDifferentSides", {-5, -5}, {700, -1}, std::nullopt},
    {"passesOutsideTheCorner", {-10, 5}, {5, -10}, std::nullopt},
    // Halves round away from zero: +0.5 up, -0.5 down.
    {"halfUp", {-1, 0}, {1, 1}, std::pair(Point{0, 1}, Point{1, 1})},
    {"halfDown", {-1, 5}, {1, 4}, std::pair(Point{0, 4}, Point{1, 4})},
    {"halfFromTheRight", {640, 10}, {638, 11}, std::pair(Point{639, 11}, Point{638, 11})},
    // Far ends whose intersections divide exactly: no overflow however long the segment.
    {"fullRangeDiagonal", {-32768, -32768}, {32767, 32767}, std::pair(Point{0, 0}, Point{349, 349})},
    {"fullWidthRow", {-32768, 175}, {32767, 175}, std::pair(Point{0, 175}, Point{639, 175})},
};

class ClipTable : public testing::TestWithParam<ClipCase> {};

// Two missing results match, and one missing result never matches a present one. The early return
// also guards the dereferences below it.
bool sameEnds(const std::optional<Segment>& got, const std::optional<std::pair<Point, Point>>& want) {
    if (!got || !want) return !got && !want;
    return (got->p == want->first && got->q == want->second) ||
           (got->p == want->second && got->q == want->first);
}

TEST_P(ClipTable, ClipsToTheScreen) {
    const ClipCase& c = GetParam();
    EXPECT_TRUE(sameEnds(clipSegment(c.p, c.q), c.clipped));
    EXPECT_TRUE(sameEnds(clipSegment(c.q, c.p), c.clipped));
}

INSTANTIATE_TEST_SUITE_P(Clipping, ClipTable, testing::ValuesIn(CLIP_CASES), CaseName{});

TEST(ClipProperty, MatchesExactRationalRounding) {
    std::mt19937 random(99);
    // Ends near the screen, as the game uses them, and ends a few screens away.
    std::uniform_int_distribution<int> nearX(-300, 940), nearY(-300, 650), far(-3000, 3000);
    for (int i = 0; i < 50000; ++i) {
        // One case in three puts p up to 3000 away, while q stays near the screen. These ranges
        // must not overflow, which the check for no fault below relies on.
        const bool isFar = i % 3 == 0;
        const Point p{static_cast<std::int16_t>(isFar ? far(random) : nearX(random)),
                      static_cast<std::int16_t>(isFar ? far(random) : nearY(random))};
        const Point q{static_cast<std::int16_t>(nearX(random)), static_cast<std::int16_t>(nearY(random))};
        const auto want = reference::clip(p, q);
        std::optional<Segment> got;
        // The result is assigned inside the lambda because faultOf returns the fault, not the
        // segment. A raised fault is thus reported with its ends instead of looking like a line
        // that was clipped away.
        ASSERT_EQ(faultOf([&] { got = clipSegment(p, q); }), std::nullopt) << show({p, q});
        ASSERT_TRUE(sameEnds(got, want)) << show({p, q});
        if (got) {
            ASSERT_TRUE(reference::onScreen(got->p.x, got->p.y));
            ASSERT_TRUE(reference::onScreen(got->q.x, got->q.y));
        }
    }
}

struct OverflowCase {
    const char* name;
    Point p;
    Point q;
};

const OverflowCase OVERFLOW_CASES[] = {
    // m / d: a 16-bit dividend over a 1-bit divisor.
    {"steepOneColumn", {-1, -30000}, {0, 30000}},
    // 2 r1 n / d: a remainder and distance near half the divisor each.
    {"longShallow", {-30000, 0}, {30000, 29999}},
};

class ClipOverflow : public testing::TestWithParam<OverflowCase> {};

// The overflow must surface from the clipping itself and also through drawLine. The final count of
// zero shows that the fault comes before any pixel is written, so no partial line is left.
TEST_P(ClipOverflow, RaisesFaultSix) {
    const OverflowCase& c = GetParam();
    EXPECT_EQ(faultOf([&] { clipSegment(c.p, c.q); }), FAULT_OVERFLOW);
    TestMachine t;
    EXPECT_EQ(faultOf([&] { drawLine(t.m, c.p.x, c.p.y, c.q.x, c.q.y, 7); }), FAULT_OVERFLOW);
    EXPECT_EQ(countAttribute(t.m.screen, 7), 0);
}

INSTANTIATE_TEST_SUITE_P(Clipping, ClipOverflow, testing::ValuesIn(OVERFLOW_CASES), CaseName{});

// ---- Lines on the screen ------------------------------------------------------------------

TEST(DrawLine, DrawsExactlyTheClippedSegment) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(-200, 840), y(-200, 550);
    for (int i = 0; i < 300; ++i) {
        // A new machine per round means that attribute 5 can only come from this one line.
        TestMachine t;
        const int x1 = x(random), y1 = y(random), x2 = x(random), y2 = y(random);
        drawLine(t.m, x1, y1, x2, y2, 5);
        const auto ends = reference::clip({static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1)},
                                          {static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2)});
        const Pixels want = ends ? reference::linePixels(ends->first, ends->second) : Pixels{};
        ASSERT_EQ(show(pixelsOf(t.m.screen, 5)), show(want));
        // The graphics point takes the second end as it was passed, not the clipped end, even when
        // nothing was drawn.
        ASSERT_EQ(t.m.screen.graphicsPoint,
                  (Point{static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2)}));
    }
}

// Clipping gives {0, 125} to {639, 124}, a fall of one row over 639 columns. A quarter of that is
// 159.75, so column 160 is the first on row 124.
TEST(DrawLine, CorridorEdgeStepsAtTheQuarterPoint) {
    TestMachine t;
    drawLine(t.m, -20, 125, 641, 124, 9);
    EXPECT_EQ(countAttribute(t.m.screen, 9), 640);
    for (int x = 0; x < SCREEN_WIDTH; ++x) EXPECT_EQ(t.m.screen.at(x, x < 160 ? 125 : 124), 9) << x;
}

// At x = 639 the row is 50 - 39 * 50 / 70 = 22.14, so the line ends at row 22. It falls 28 rows
// over 39 columns: column 602 is 1.44 rows down and steps to 48, column 603 is 2.15 down and stays
// there.
TEST(DrawLine, BriefcaseLineIsClippedAtTheRightEdge) {
    TestMachine t;
    drawLine(t.m, 600, 50, 670, 0, 7);
    const Pixels drawn = pixelsOf(t.m.screen, 7);
    ASSERT_EQ(drawn.size(), 40u);
    EXPECT_EQ(show(Pixels(drawn.begin(), drawn.begin() + 4)), "(600,50)(601,49)(602,48)(603,48)");
    EXPECT_EQ(show(Pixels(drawn.end() - 3, drawn.end())), "(637,23)(638,22)(639,22)");
    for (std::size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(drawn[i].x, 600 + static_cast<int>(i));
}

// The second cut works from the rounded result of the first. Cutting at x = 639 gives row -23.59,
// rounded to -24; the top cut then gives 160 + 75 * 479 / 99 = 522.88, so 523. Cutting the
// original line at the top would give 524. Columns 160 to 523 make 364 pixels.
TEST(DrawLine, ClippedAtTheRightEdgeThenTheTop) {
    TestMachine t;
    drawLine(t.m, 160, 75, 641, -24, 7);
    const Pixels drawn = pixelsOf(t.m.screen, 7);
    ASSERT_EQ(drawn.size(), 364u);
    EXPECT_EQ(show(Pixels(drawn.begin(), drawn.begin() + 3)), "(160,75)(161,75)(162,74)");
    EXPECT_EQ(drawn.back(), (Point{523, 0}));
}

TEST(DrawLine, CornerCutLeavesOnePixel) {
    TestMachine t;
    drawLine(t.m, 0, 300, -50, 400, 7);
    EXPECT_EQ(show(pixelsOf(t.m.screen, 7)), "(0,300)");
    EXPECT_EQ(t.m.screen.graphicsPoint, (Point{-50, 400}));
}

TEST(DrawLine, OffScreenLineDrawsNothingButMovesTheGraphicsPoint) {
    TestMachine t;
    drawLine(t.m, -20, 100, -20, 300, 7);
    // Counting attribute 0 over the whole screen catches a stray pixel of another attribute, which
    // a count of 7 would miss.
    EXPECT_EQ(countAttribute(t.m.screen, 0), SCREEN_WIDTH * SCREEN_HEIGHT);
    EXPECT_EQ(t.m.screen.graphicsPoint, (Point{-20, 300}));
}

TEST(DrawLine, ReplacesWhateverThePixelsHeld) {
    TestMachine t;
    fillBox(t.m, 0, 0, 20, 20, 12);
    drawLine(t.m, 0, 10, 20, 10, 3);
    for (int x = 0; x <= 20; ++x) EXPECT_EQ(t.m.screen.at(x, 10), 3);
    // Both corners belong to a box, so 0 to 20 is 21 pixels a side. The line takes over one row of
    // the 21 and leaves 21 * 20.
    EXPECT_EQ(countAttribute(t.m.screen, 12), 21 * 20);
}

// ---- Boxes and points ---------------------------------------------------------------------

TEST(DrawBox, OutlineOfTheRectangle) {
    TestMachine t;
    drawBox(t.m, 20, 15, 10, 10, 7);
    // The box is 11 wide and 6 high: two full rows of 11, and two sides of 4 more pixels between
    // them, make 30 with the corners counted once.
    EXPECT_EQ(countAttribute(t.m.screen, 7), 30);
    for (int x = 10; x <= 20; ++x) {
        EXPECT_EQ(t.m.screen.at(x, 10), 7);
        EXPECT_EQ(t.m.screen.at(x, 15), 7);
    }
    for (int y = 10; y <= 15; ++y) {
        EXPECT_EQ(t.m.screen.at(10, y), 7);
        EXPECT_EQ(t.m.screen.at(20, y), 7);
    }
    // The corners were given bottom right first, and the point ends on the second one given,
    // whichever corner that is.
    EXPECT_EQ(t.m.screen.graphicsPoint, (Point{10, 10}));
}

TEST(DrawBox, EachSideIsClippedOnItsOwn) {
    TestMachine t;
    // Only the right side x = 10 and the bottom side y = 10 reach the screen.
    drawBox(t.m, -5, -5, 10, 10, 7);
    // Two sides of 11 pixels share the corner {10, 10}, which makes 21. Clamping the corners to
    // the screen before drawing would wrongly add sides along x = 0 and y = 0.
    EXPECT_EQ(countAttribute(t.m.screen, 7), 21);
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(t.m.screen.at(10, i), 7);
        EXPECT_EQ(t.m.screen.at(i, 10), 7);
    }
    EXPECT_EQ(t.m.screen.graphicsPoint, (Point{10, 10}));
}

struct FillBoxCase {
    const char* name;
    int x1, y1, x2, y2;
    int left, top, right, bottom;  // the filled rectangle; left > right for none
};

// An empty result is written as left 1, right 0, so that no x can satisfy the inside test.
const FillBoxCase FILL_BOX_CASES[] = {
    {"wholyLeft", -30, 10, -20, 20, 1, 0, 0, 0},
    {"overTheTopLeftCorner", -10, -5, 5, 3, 0, 0, 5, 3},
    {"wholyRight", 700, 10, 710, 20, 1, 0, 0, 0},
    {"wholyBelow", 10, 350, 20, 400, 1, 0, 0, 0},
    {"cornersReversed", 8, 9, 3, 4, 3, 4, 8, 9},
    {"onePixel", 639, 349, 639, 349, 639, 349, 639, 349},
    {"coversTheScreen", -1000, -1000, 1000, 1000, 0, 0, 639, 349},
};

class FillBoxTable : public testing::TestWithParam<FillBoxCase> {};

TEST_P(FillBoxTable, FillsTheClippedRectangle) {
    const FillBoxCase& c = GetParam();
    TestMachine t;
    fillBox(t.m, c.x1, c.y1, c.x2, c.y2, 4);
    int expected = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
            expected += inside;
            ASSERT_EQ(t.m.screen.at(x, y), inside ? 4 : 0) << x << "," << y;
        }
    EXPECT_EQ(countAttribute(t.m.screen, 4), expected);
    // The second corner is stored unclipped and unsorted: cornersReversed ends at {3, 4}, and
    // coversTheScreen at {1000, 1000}.
    EXPECT_EQ(t.m.screen.graphicsPoint,
              (Point{static_cast<std::int16_t>(c.x2), static_cast<std::int16_t>(c.y2)}));
}

INSTANTIATE_TEST_SUITE_P(Boxes, FillBoxTable, testing::ValuesIn(FILL_BOX_CASES), CaseName{});

TEST(FillBox, TwentyFourPixelsAtTheCorner) {
    TestMachine t;
    fillBox(t.m, -10, -5, 5, 3, 4);
    // Columns 0 to 5 and rows 0 to 3 remain: 6 * 4 = 24.
    EXPECT_EQ(countAttribute(t.m.screen, 4), 24);
}

TEST(PlotPoint, OffScreenDrawsNothingButMovesTheGraphicsPoint) {
    TestMachine t;
    plotPoint(t.m, -5, 10, 7);
    EXPECT_EQ(countAttribute(t.m.screen, 7), 0);
    EXPECT_EQ(t.m.screen.graphicsPoint, (Point{-5, 10}));
}

TEST(PlotPoint, BottomRightPixel) {
    TestMachine t;
    plotPoint(t.m, 639, 349, 7);
    EXPECT_EQ(t.m.screen.at(639, 349), 7);
    EXPECT_EQ(countAttribute(t.m.screen, 7), 1);
}

// plotPoint gives -1 no special meaning, so it comes out as 15, as its low byte 255 does for the
// other operations. drawLine takes -1 as the foreground. Foreground 3 is set first so that the two
// results differ; with 15 they would look the same.
TEST(PlotPoint, MinusOneDrawsFifteenNotTheForeground) {
    TestMachine t;
    setColors(t.m, 3, 0);
    plotPoint(t.m, 1, 1, -1);
    drawLine(t.m, 5, 5, 5, 5, -1);
    EXPECT_EQ(t.m.screen.at(1, 1), 15);
    EXPECT_EQ(t.m.screen.at(5, 5), 3);
}

// ---- Attributes -----------------------------------------------------------------------------

struct AttributeCase {
    const char* name;
    int argument;
    Attribute drawn;  // with foreground 9
};

// The -1 case must be recognised before the low byte is taken: its low byte is 255, and 255 passed
// as such gives 15, not the foreground. The others keep the low byte and cap it at 15: 259 is 256
// + 3 and gives 3, while -2 has low byte 254 and gives 15.
const AttributeCase ATTRIBUTE_CASES[] = {
    {"Zero", 0, 0},
    {"Fifteen", 15, 15},
    {"SixteenClampsTo15", 16, 15},
    {"TwentyClampsTo15", 20, 15},
    {"LowByte255ClampsTo15", 255, 15},
    {"LowByteOf256IsZero", 256, 0},
    {"LowByteOf259IsThree", 259, 3},
    {"MinusOneIsTheForeground", -1, 9},
    {"MinusTwoHasLowByte254", -2, 15},
    {"LowByteOfMinus256IsZero", -256, 0},
};

class AttributeTable : public testing::TestWithParam<AttributeCase> {};

TEST_P(AttributeTable, LowByteClampedMinusOneForeground) {
    const AttributeCase& c = GetParam();
    TestMachine t;
    setColors(t.m, 9, 0);
    EXPECT_EQ(reduceAttribute(t.m.screen, c.argument), c.drawn);
    fillBox(t.m, 0, 0, 639, 349, 1);  // so that 0 shows as a change too
    drawLine(t.m, 0, 0, 3, 0, c.argument);
    drawBox(t.m, 0, 2, 3, 4, c.argument);
    fillBox(t.m, 0, 6, 3, 7, c.argument);
    // The three shapes use separate rows (0, 2 to 4, and 6 to 7), so these pixels test the line,
    // the right side of the box and the fill independently.
    EXPECT_EQ(t.m.screen.at(2, 0), c.drawn);
    EXPECT_EQ(t.m.screen.at(3, 3), c.drawn);
    EXPECT_EQ(t.m.screen.at(1, 7), c.drawn);
}

INSTANTIATE_TEST_SUITE_P(Attributes, AttributeTable, testing::ValuesIn(ATTRIBUTE_CASES), CaseName{});

// ---- Mode and colours -----------------------------------------------------------------------

struct BadColors {
    const char* name;
    int foreground;
    int background;
};

class SetColorsFault : public testing::TestWithParam<BadColors> {};

TEST_P(SetColorsFault, RaisesFiveAndChangesNothing) {
    TestMachine t;
    // Starting from colours that none of the cases pass makes a partial change visible.
    // Foreground16 comes with a valid background 0, which must not reach the palette, and
    // Background64 with a valid foreground 15, which must not be stored: both arguments are
    // checked before either takes effect.
    setColors(t.m, 4, 14);
    EXPECT_EQ(faultOf([&] { setColors(t.m, GetParam().foreground, GetParam().background); }),
              FAULT_ILLEGAL_FUNCTION_CALL);
    EXPECT_EQ(t.m.screen.foreground, 4);
    EXPECT_EQ(t.m.screen.palette[0], 14);
}

INSTANTIATE_TEST_SUITE_P(Colors, SetColorsFault,
                         testing::Values(BadColors{"Foreground16", 16, 0}, BadColors{"Background64", 15, 64},
                                         BadColors{"ForegroundMinus1", -1, 0},
                                         BadColors{"BackgroundMinus1", 15, -1},
                                         BadColors{"BothOutOfRange", 16, 64}),
                         CaseName{});

// The background replaces palette entry 0 with a six-bit EGA colour from 0 to 63. The low three
// bits add 170 to blue, green and red, the high three add 85. So 14 = 8 + 4 + 2 is blue 85, red
// 170 and green 170, while attribute 14 keeps its own brighter palette entry.
TEST(SetColors, BackgroundIsAnEgaColourNotAnAttribute) {
    TestMachine t;
    setColors(t.m, 0, 63);
    EXPECT_EQ(rgbOf(t.m.screen.palette[0]), (Rgb{255, 255, 255}));
    setColors(t.m, 15, 14);
    EXPECT_EQ(rgbOf(t.m.screen.palette[0]), (Rgb{170, 170, 85}));
    EXPECT_EQ(rgbOf(t.m.screen.palette[14]), (Rgb{255, 255, 85}));
    EXPECT_EQ(t.m.screen.foreground, 15);
}

TEST(SetColors, WritesNoPixelAndKeepsTheGraphicsPoint) {
    TestMachine t;
    drawLine(t.m, 0, 0, 10, 0, 5);
    setColors(t.m, 2, 30);
    EXPECT_EQ(countAttribute(t.m.screen, 5), 11);
    EXPECT_EQ(t.m.screen.graphicsPoint, (Point{10, 0}));
}

TEST(SetGraphicsMode, FirstCallEntersTheMode) {
    TestMachine t(false);
    // The pixels, palette entry 0 and the foreground get values other than the defaults first, so
    // the checks below show that entering the mode resets them.
    t.m.screen.raster.fill(6);
    t.m.screen.palette[0] = 33;
    t.m.screen.foreground = 2;
    setGraphicsMode(t.m);
    EXPECT_TRUE(t.m.screen.modeActive);
    EXPECT_EQ(countAttribute(t.m.screen, 0), SCREEN_WIDTH * SCREEN_HEIGHT);
    EXPECT_EQ(t.m.screen.palette, DEFAULT_PALETTE);
    EXPECT_EQ(t.m.screen.borderColor, 0);
    EXPECT_EQ(t.m.screen.foreground, 15);
    EXPECT_EQ(t.m.screen.graphicsPoint, (Point{320, 175}));
    EXPECT_EQ(t.m.screen.cursor, (TextCursor{1, 1}));
}

TEST(SetGraphicsMode, LaterCallsChangeNothing) {
    TestMachine t;
    setColors(t.m, 15, 14);
    drawLine(t.m, 0, 0, 100, 50, 3);
    t.m.screen.cursor = {7, 12};
    // This is a copy, taken after the changes above and before the call; a reference would compare
    // the screen with itself.
    const Screen before = t.m.screen;
    setGraphicsMode(t.m);
    EXPECT_EQ(t.m.screen.raster, before.raster);
    EXPECT_EQ(rgbOf(t.m.screen.palette[0]), (Rgb{170, 170, 85}));
    EXPECT_EQ(t.m.screen.cursor, before.cursor);
    EXPECT_EQ(t.m.screen.graphicsPoint, before.graphicsPoint);
}

// Besides the pixels, clearing moves the graphics point to the centre, {320, 175}, and the text
// cursor to {1, 1}. The palette and the foreground are kept, so the background colour set earlier
// still shows.
TEST(ClearScreen, ZeroesThePixelsOnly) {
    TestMachine t;
    setColors(t.m, 4, 14);
    fillBox(t.m, 0, 0, 639, 349, 9);
    t.m.screen.cursor = {10, 20};
    clearScreen(t.m);
    EXPECT_EQ(countAttribute(t.m.screen, 0), SCREEN_WIDTH * SCREEN_HEIGHT);
    EXPECT_EQ(t.m.screen.graphicsPoint, (Point{320, 175}));
    EXPECT_EQ(t.m.screen.cursor, (TextCursor{1, 1}));
    EXPECT_EQ(t.m.screen.palette[0], 14);
    EXPECT_EQ(t.m.screen.foreground, 4);
}

// The mode call leaves the picture alone because the mode is already active, so rows 0 to 200, 201
// of them, keep attribute 9. Clearing then removes the pixels but not the background colour; only
// the last setColors turns entry 0 black.
TEST(ModeAndColours, BriefcaseEntrySequenceFromTheCorridor) {
    TestMachine t;
    setColors(t.m, 15, 14);
    fillBox(t.m, 0, 0, 639, 200, 9);
    setGraphicsMode(t.m);
    EXPECT_EQ(countAttribute(t.m.screen, 9), SCREEN_WIDTH * 201);
    clearScreen(t.m);
    EXPECT_EQ(countAttribute(t.m.screen, 0), SCREEN_WIDTH * SCREEN_HEIGHT);
    EXPECT_EQ(rgbOf(t.m.screen.palette[0]), (Rgb{170, 170, 85}));
    setColors(t.m, 15, 0);
    EXPECT_EQ(rgbOf(t.m.screen.palette[0]), (Rgb{0, 0, 0}));
}

}  // namespace
