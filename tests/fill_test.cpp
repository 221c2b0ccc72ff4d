// The span flood fill on tiny scenes: boxes, combs, shapes reachable only by turning back at
// a border, regions closed by the screen edge, off-screen seeds, the queue running out, and
// a comparison with a plain 4-neighbour search on random scenes.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "case_name.h"
#include "machine_fixture.h"
#include "reference_drawing.h"

namespace {

// Every pixel that differs between two screens, counted.
int differences(const Screen& a, const Screen& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.raster.size(); ++i) n += a.raster[i] != b.raster[i];
    return n;
}

// Fills with floodFill and with the reference search from the same scene; the rasters must
// agree.
void expectSameAsReference(TestMachine& t, int x, int y, int attribute) {
    Screen want = t.m.screen;
    reference::floodFill(want, x, y, reduceAttribute(want, attribute));
    floodFill(t.m, x, y, attribute);
    ASSERT_EQ(differences(t.m.screen, want), 0) << "seed " << x << "," << y;
}

TEST(FloodFill, BoxOutlineFillsItsInside) {
    TestMachine t;
    drawBox(t.m, 10, 10, 20, 15, 7);
    ASSERT_EQ(countAttribute(t.m.screen, 7), 30);
    floodFill(t.m, 15, 12, 7);
    // 30 outline pixels and the 9 x 4 inside.
    EXPECT_EQ(countAttribute(t.m.screen, 7), 66);
    for (int y = 10; y <= 15; ++y)
        for (int x = 10; x <= 20; ++x) EXPECT_EQ(t.m.screen.at(x, y), 7) << x << "," << y;
    EXPECT_EQ(t.m.screen.graphicsPoint, (Point{15, 12}));
}

TEST(FloodFill, CombIsFilledFromOneSeed) {
    TestMachine t;
    // Teeth two pixels apart, hanging alternately from the top and from the bottom, each
    // leaving a one-pixel gap at the far side: the inside is one winding corridor.
    drawBox(t.m, 100, 100, 200, 140, 7);
    for (int x = 102; x < 200; x += 2) {
        if ((x / 2) % 2 == 0) drawLine(t.m, x, 100, x, 138, 7);
        else drawLine(t.m, x, 102, x, 140, 7);
    }
    floodFill(t.m, 101, 120, 7);
    for (int y = 100; y <= 140; ++y)
        for (int x = 100; x <= 200; ++x) ASSERT_EQ(t.m.screen.at(x, y), 7) << x << "," << y;
    EXPECT_EQ(countAttribute(t.m.screen, 7), 101 * 41);
}

// The shape whose far pixel is reached only through the overhang of the row below. Eleven
// columns i = 0..10 of four rows, counted from `near` in the direction `step`, hold 7;
// then the pixels i = 4, 5, 6, 9 of the seed row and i = 4..9 of the row below hold 0. The
// seed is at i = 4; column 10 (off the screen at a border) closes the far end.
struct TurnBackCase {
    const char* name;
    int near;
    int step;
    int y;  // the seed row
};

void drawTurnBack(TestMachine& t, const TurnBackCase& c) {
    const auto col = [&](int i) { return c.near + c.step * i; };
    for (int dy = -1; dy <= 2; ++dy)
        for (int i = 0; i <= 10; ++i)
            if (reference::onScreen(col(i), c.y + dy)) t.m.screen.at(col(i), c.y + dy) = 7;
    for (int i : {4, 5, 6, 9}) t.m.screen.at(col(i), c.y) = 0;
    for (int i = 4; i <= 9; ++i) t.m.screen.at(col(i), c.y + 1) = 0;
}

const TurnBackCase TURN_BACK_CASES[] = {
    {"rightBorder", 630, 1, 100},     {"leftBorder", 9, -1, 100},        {"middle", 300, 1, 100},
    {"middleMirrored", 340, -1, 100}, {"rightBorderTopRows", 630, 1, 1}, {"leftBorderBottomRows", 9, -1, 347},
};

class TurnBack : public testing::TestWithParam<TurnBackCase> {};

TEST_P(TurnBack, PaintsAllTenIncludingTheFarPixel) {
    const TurnBackCase& c = GetParam();
    TestMachine t;
    drawTurnBack(t, c);
    const Screen before = t.m.screen;
    floodFill(t.m, c.near + 4 * c.step, c.y, 7);
    EXPECT_EQ(t.m.screen.at(c.near + 9 * c.step, c.y), 7);
    EXPECT_EQ(differences(t.m.screen, before), 10);
    for (int i = 4; i <= 9; ++i) EXPECT_EQ(t.m.screen.at(c.near + i * c.step, c.y + 1), 7);
}

INSTANTIATE_TEST_SUITE_P(Shapes, TurnBack, testing::ValuesIn(TURN_BACK_CASES), CaseName{});

TEST(FloodFill, TheScreenBorderClosesARegion) {
    TestMachine t;
    drawLine(t.m, -20, 125, 641, 124, 9);
    floodFill(t.m, 320, 120, 9);
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
        const int lineY = x < 160 ? 125 : 124;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            ASSERT_EQ(t.m.screen.at(x, y), y <= lineY ? 9 : 0) << x << "," << y;
    }
}

TEST(FloodFill, PaintsOverOtherAttributesButStopsAtItsOwn) {
    TestMachine t;
    drawBox(t.m, 10, 10, 60, 40, 7);
    fillBox(t.m, 15, 15, 25, 25, 4);
    drawLine(t.m, 11, 30, 59, 35, 14);
    drawLine(t.m, 40, 11, 40, 39, 7);  // splits the box: x 41..59 stays apart
    floodFill(t.m, 12, 12, 7);
    for (int y = 11; y <= 39; ++y) {
        for (int x = 11; x <= 40; ++x) ASSERT_EQ(t.m.screen.at(x, y), 7) << x << "," << y;
        for (int x = 41; x <= 59; ++x) ASSERT_NE(t.m.screen.at(x, y), 7) << x << "," << y;
    }
    EXPECT_EQ(countAttribute(t.m.screen, 4), 0);
    EXPECT_GT(countAttribute(t.m.screen, 14), 0);  // the part of the line beyond the wall
}

TEST(FloodFill, MinusOneFillsWithTheForeground) {
    TestMachine t;
    setColors(t.m, 6, 0);
    drawBox(t.m, 0, 0, 5, 5, 6);
    floodFill(t.m, 2, 2, -1);
    EXPECT_EQ(countAttribute(t.m.screen, 6), 36);
}

TEST(FloodFill, WholeScreenFromAnyCorner) {
    for (Point seed : {Point{0, 0}, Point{639, 0}, Point{0, 349}, Point{639, 349}}) {
        TestMachine t;
        floodFill(t.m, seed.x, seed.y, 2);
        EXPECT_EQ(countAttribute(t.m.screen, 2), SCREEN_WIDTH * SCREEN_HEIGHT);
    }
}

struct NoPaintCase {
    const char* name;
    int x;
    int y;
    int attribute;
};

class NothingPainted : public testing::TestWithParam<NoPaintCase> {};

TEST_P(NothingPainted, OffScreenSeedIsNoFault) {
    const NoPaintCase& c = GetParam();
    TestMachine t;
    EXPECT_EQ(faultOf([&] { floodFill(t.m, c.x, c.y, c.attribute); }), std::nullopt);
    EXPECT_EQ(countAttribute(t.m.screen, 0), SCREEN_WIDTH * SCREEN_HEIGHT);
    EXPECT_EQ(t.m.screen.graphicsPoint,
              (Point{static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y)}));
}

INSTANTIATE_TEST_SUITE_P(Seeds, NothingPainted,
                         testing::Values(NoPaintCase{"CorridorCornerLeftOfTheScreen", -20, 120, 9},
                                         NoPaintCase{"AboveTheScreen", 320, -30, 9},
                                         NoPaintCase{"BelowTheScreen", 320, 380, 10},
                                         NoPaintCase{"OnePastTheLastColumn", 640, 0, 9},
                                         NoPaintCase{"OnePastTheLastRow", 0, 350, 9},
                                         NoPaintCase{"DiagonallyPastTheFirstPixel", -1, -1, 9}),
                         CaseName{});

TEST(FloodFill, SeedOnTheFillAttributePaintsNothing) {
    TestMachine t;
    drawLine(t.m, 0, 10, 639, 10, 5);
    const Screen before = t.m.screen;
    floodFill(t.m, 300, 10, 5);
    EXPECT_EQ(differences(t.m.screen, before), 0);
    EXPECT_EQ(t.m.screen.graphicsPoint, (Point{300, 10}));
}

TEST(FloodFillQueue, TwoEntriesAreEnoughForARectangle) {
    TestMachine t;
    t.m.spanQueueCapacity = 2;
    drawBox(t.m, 10, 10, 20, 15, 7);
    EXPECT_EQ(faultOf([&] { floodFill(t.m, 15, 12, 7); }), std::nullopt);
    EXPECT_EQ(countAttribute(t.m.screen, 7), 66);
}

TEST(FloodFillQueue, OverflowRaisesSevenAndKeepsWhatWasPainted) {
    TestMachine t;
    t.m.spanQueueCapacity = 3;
    // Pillars under the seed row: each row below splits into many runs at once.
    for (int x = 0; x < SCREEN_WIDTH; x += 4) drawLine(t.m, x, 101, x, 200, 7);
    EXPECT_EQ(faultOf([&] { floodFill(t.m, 1, 100, 7); }), FAULT_OUT_OF_MEMORY);
    const int painted = countAttribute(t.m.screen, 7) - 160 * 100;
    EXPECT_GE(painted, SCREEN_WIDTH);  // the seed row at least
    EXPECT_LT(painted, SCREEN_WIDTH * SCREEN_HEIGHT - 160 * 100);
    EXPECT_EQ(t.m.screen.graphicsPoint, (Point{1, 100}));
}

TEST(FloodFillQueue, CapacityBelowTwoFaultsEvenForASeedOffTheScreen) {
    for (std::size_t capacity : {0u, 1u}) {
        TestMachine t;
        t.m.spanQueueCapacity = capacity;
        EXPECT_EQ(faultOf([&] { floodFill(t.m, -20, 120, 9); }), FAULT_OUT_OF_MEMORY);
        EXPECT_EQ(t.m.screen.graphicsPoint, (Point{-20, 120}));
        EXPECT_EQ(faultOf([&] { floodFill(t.m, 5, 5, 9); }), FAULT_OUT_OF_MEMORY);
        EXPECT_EQ(countAttribute(t.m.screen, 9), 0);
    }
}

TEST(FloodFillQueue, StorageIsReusedAcrossFills) {
    TestMachine t;
    floodFill(t.m, 0, 0, 3);
    const SpanEntry* storage = t.m.spanQueue.data();
    floodFill(t.m, 0, 0, 4);
    EXPECT_EQ(t.m.spanQueue.data(), storage);
    EXPECT_EQ(countAttribute(t.m.screen, 4), SCREEN_WIDTH * SCREEN_HEIGHT);
}

// ---- Against the reference search -----------------------------------------------------------

// A random scene of lines, box outlines and filled boxes in the fill attribute and in others,
// ends often off the screen.
void drawRandomScene(TestMachine& t, std::mt19937& random, Attribute fill) {
    std::uniform_int_distribution<int> x(-100, 740), y(-100, 450), kind(0, 3), attr(0, 15);
    const int shapes = 5 + static_cast<int>(random() % 40);
    for (int i = 0; i < shapes; ++i) {
        const int a = kind(random) == 0 ? attr(random) : fill;
        const int x1 = x(random), y1 = y(random), x2 = x(random), y2 = y(random);
        switch (kind(random)) {
            case 0: fillBox(t.m, x1, y1, x1 + (x2 - x1) / 8, y1 + (y2 - y1) / 8, a); break;
            case 1: drawBox(t.m, x1, y1, x2, y2, a); break;
            default: drawLine(t.m, x1, y1, x2, y2, a); break;
        }
    }
}

TEST(FloodFillProperty, SameRegionAsAFourNeighbourSearchOnRandomScenes) {
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> x(0, SCREEN_WIDTH - 1), y(0, SCREEN_HEIGHT - 1);
    for (int scene = 0; scene < 300; ++scene) {
        TestMachine t;
        const Attribute fill = static_cast<Attribute>(1 + random() % 15);
        drawRandomScene(t, random, fill);
        for (int seed = 0; seed < 3; ++seed) expectSameAsReference(t, x(random), y(random), fill);
    }
}

TEST(FloodFillProperty, SameRegionAsAFourNeighbourSearchOnNoise) {
    // Scattered border pixels make mazes full of runs that turn back at both ends.
    std::mt19937 random(77);
    for (int density : {20, 35, 45, 55}) {
        for (int scene = 0; scene < 10; ++scene) {
            TestMachine t;
            for (Attribute& p : t.m.screen.raster)
                p = static_cast<int>(random() % 100) < density ? 7 : random() % 3;
            for (int seed = 0; seed < 5; ++seed)
                expectSameAsReference(t, static_cast<int>(random() % SCREEN_WIDTH),
                                      static_cast<int>(random() % SCREEN_HEIGHT), 7);
        }
    }
}

}  // namespace
