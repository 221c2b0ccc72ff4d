// The aspect-corrected ellipse: the syringe's ring pixel by pixel and the fill inside it,
// the radius rounding, the faults, and clipping at the screen border.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "case_name.h"
#include "machine_fixture.h"
#include "reference_drawing.h"

namespace {

using Offsets = std::set<std::pair<int, int>>;  // (column, row) offsets from the centre

// The ring of radius 7: for each row offset, the column offsets drawn.
Offsets ringOfSeven() {
    Offsets ring;
    // Mirrors a row above and below the centre; row 0 is inserted twice, which the set absorbs.
    // The rows give 10 + 12 + 4 + 4 + 4 + 2 = 36 pixels.
    const auto both = [&](int row, std::initializer_list<int> columns) {
        for (int c : columns) {
            ring.insert({c, row});
            ring.insert({c, -row});
        }
    };
    both(5, {-2, -1, 0, 1, 2});
    both(4, {-5, -4, -3, 3, 4, 5});
    both(3, {-6, 6});
    both(2, {-6, 6});
    both(1, {-7, 7});
    both(0, {-7, 7});
    return ring;
}

// The pixels holding `attribute`, as offsets from (cx, cy).
Offsets offsetsOf(const Screen& s, Attribute attribute, int cx, int cy) {
    Offsets found;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            if (s.at(x, y) == attribute) found.insert({x - cx, y - cy});
    return found;
}

TEST(DrawEllipse, SyringeRingHasThirtySixPixels) {
    TestMachine t;
    drawEllipse(t.m, 200, 105, 7.0f, 7);
    EXPECT_EQ(offsetsOf(t.m.screen, 7, 200, 105), ringOfSeven());
    EXPECT_EQ(countAttribute(t.m.screen, 7), 36);
    EXPECT_EQ(t.m.screen.graphicsPoint, (Point{200, 105}));
}

// The ring has diagonal steps, as from (2, 5) to (3, 4), so it holds a fill that spreads sideways
// and up and down, but would leak one that also passes through corners.
TEST(DrawEllipse, SyringeRingIsClosedForTheFill) {
    TestMachine t;
    drawEllipse(t.m, 200, 105, 7.0f, 7);
    floodFill(t.m, 200, 105, 7);
    Offsets inside;
    // The half-widths give 3 rows of 13 pixels, 4 rows of 11 and 2 rows of 5: 39 + 44 + 10 = 93.
    for (int row = -4; row <= 4; ++row) {
        const int half = std::abs(row) <= 1 ? 6 : std::abs(row) <= 3 ? 5 : 2;
        for (int c = -half; c <= half; ++c) inside.insert({c, row});
    }
    ASSERT_EQ(inside.size(), 93u);
    Offsets all = ringOfSeven();
    all.insert(inside.begin(), inside.end());
    EXPECT_EQ(offsetsOf(t.m.screen, 7, 200, 105), all);
    EXPECT_EQ(countAttribute(t.m.screen, 7), 36 + 93);
    EXPECT_EQ(t.m.screen.graphicsPoint, (Point{200, 105}));
}

struct RadiusCase {
    // Becomes part of the test's name through CaseName, so GoogleTest needs it unique within the
    // table and made of letters, digits or underscores.
    const char* name;
    float radius;
    int across;  // the horizontal radius drawn
    int down;    // the vertical radius drawn
};

// Halves round to the even neighbour. The vertical radius fits the rounded one times about 0.73,
// the pixel shape of 640 by 350 at 4:3: 7 gives 5.1 and so 5. Rounding first matters: 2.5 becomes
// 2 and then 1.46, so 1, where 2.5 itself would give 1.82 and so 2.
const RadiusCase RADIUS_CASES[] = {
    {"zero", 0.0f, 0, 0},
    {"belowHalf", 0.4f, 0, 0},
    {"halfToEvenZero", 0.5f, 0, 0},
    {"oneAndAHalfToTwo", 1.5f, 2, 1},
    {"twoAndAHalfToTwo", 2.5f, 2, 1},
    {"threeAndAHalfToFour", 3.5f, 4, 3},
    {"seven", 7.0f, 7, 5},
    {"hundred", 100.0f, 100, 73},
};

class RadiusTable : public testing::TestWithParam<RadiusCase> {};

TEST_P(RadiusTable, ExtentsFollowTheRoundedRadius) {
    const RadiusCase& c = GetParam();
    TestMachine t;
    drawEllipse(t.m, 320, 175, c.radius, 9);
    const Offsets drawn = offsetsOf(t.m.screen, 9, 320, 175);
    ASSERT_FALSE(drawn.empty());
    int maxColumn = 0, maxRow = 0;
    for (auto [column, row] : drawn) {
        maxColumn = std::max(maxColumn, std::abs(column));
        maxRow = std::max(maxRow, std::abs(row));
    }
    EXPECT_EQ(maxColumn, c.across);
    EXPECT_EQ(maxRow, c.down);
    // The two extents could come from stray points, so the four ends on the axes are checked as
    // well.
    EXPECT_TRUE(drawn.count({c.across, 0}) && drawn.count({-c.across, 0}));
    EXPECT_TRUE(drawn.count({0, c.down}) && drawn.count({0, -c.down}));
    // A radius that rounds to 0 still draws the centre, as a single pixel.
    if (c.across == 0) {
        EXPECT_EQ(drawn.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Radii, RadiusTable, testing::ValuesIn(RADIUS_CASES), CaseName{});

struct FaultCase {
    const char* name;
    float radius;
    int attribute;
    std::uint16_t fault;
};

// -0.0f compares equal to 0.0f, so a plain test for less than zero would let it through; the sign
// itself has to be looked at. 32767.5 rounds to 32768, one more than a signed 16-bit number holds.
const FaultCase FAULT_CASES[] = {
    {"negativeRadius", -1.0f, 7, FAULT_ILLEGAL_FUNCTION_CALL},
    {"negativeZero", -0.0f, 7, FAULT_ILLEGAL_FUNCTION_CALL},
    {"tinyNegative", -1e-30f, 7, FAULT_ILLEGAL_FUNCTION_CALL},
    {"attributeBelowMinusOne", 7.0f, -2, FAULT_ILLEGAL_FUNCTION_CALL},
    {"roundsPast32767", 32767.5f, 7, FAULT_OVERFLOW},
    {"huge", 1e9f, 7, FAULT_OVERFLOW},
    {"infinite", std::numeric_limits<float>::infinity(), 7, FAULT_OVERFLOW},
    {"notANumber", std::numeric_limits<float>::quiet_NaN(), 7, FAULT_OVERFLOW},
};

class EllipseFault : public testing::TestWithParam<FaultCase> {};

TEST_P(EllipseFault, RaisedAfterTheGraphicsPointMovesAndBeforeDrawing) {
    const FaultCase& c = GetParam();
    TestMachine t;
    EXPECT_EQ(faultOf([&] { drawEllipse(t.m, 100, 50, c.radius, c.attribute); }), c.fault);
    EXPECT_EQ(countAttribute(t.m.screen, 0), SCREEN_WIDTH * SCREEN_HEIGHT);
    EXPECT_EQ(t.m.screen.graphicsPoint, (Point{100, 50}));
}

INSTANTIATE_TEST_SUITE_P(Faults, EllipseFault, testing::ValuesIn(FAULT_CASES), CaseName{});

TEST(DrawEllipse, LargestRadiusIsAccepted) {
    TestMachine t;
    // 32767.4 rounds down to 32767, while 32767.5 is already an overflow in the fault table.
    EXPECT_EQ(faultOf([&] { drawEllipse(t.m, 320, 175, 32767.4f, 7); }), std::nullopt);
    // Every point of that ring lies far off the screen.
    EXPECT_EQ(countAttribute(t.m.screen, 7), 0);
}

// -1 stands for the foreground, 4 here. Otherwise the results fit taking the low byte and then
// lowering anything above 15 to 15: 20 becomes 15, and 259 is 256 + 3 and so 3. The pixel read is
// the ring's right end, three columns from the centre.
TEST(DrawEllipse, AttributeRules) {
    TestMachine t;
    setColors(t.m, 4, 0);
    drawEllipse(t.m, 100, 100, 3.0f, -1);
    drawEllipse(t.m, 200, 100, 3.0f, 20);
    drawEllipse(t.m, 300, 100, 3.0f, 259);
    EXPECT_EQ(t.m.screen.at(103, 100), 4);
    EXPECT_EQ(t.m.screen.at(203, 100), 15);
    EXPECT_EQ(t.m.screen.at(303, 100), 3);
}

TEST(DrawEllipse, PartlyOffTheScreenDrawsItsOnScreenPoints) {
    // Two centres lie on the screen and two off it. From {-5, 175} the offsets of 5 columns or
    // more remain, nine pixels of the ring: points off the screen are dropped, not moved to the
    // border.
    for (Point centre : {Point{2, 2}, Point{637, 347}, Point{-5, 175}, Point{320, 352}}) {
        TestMachine t;
        drawEllipse(t.m, centre.x, centre.y, 7.0f, 7);
        Offsets want;
        for (auto [column, row] : ringOfSeven())
            if (reference::onScreen(centre.x + column, centre.y + row)) want.insert({column, row});
        EXPECT_EQ(offsetsOf(t.m.screen, 7, centre.x, centre.y), want);
        EXPECT_EQ(t.m.screen.graphicsPoint, centre);
    }
}

TEST(DrawEllipse, WhollyOffTheScreenDrawsNothing) {
    TestMachine t;
    drawEllipse(t.m, -100, -100, 7.0f, 7);
    EXPECT_EQ(countAttribute(t.m.screen, 7), 0);
    EXPECT_EQ(t.m.screen.graphicsPoint, (Point{-100, -100}));
}

}  // namespace
