// The corridor: the tables behind a frame, the moves, and facts about the frames drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/corridor.h"
#include "machine_fixture.h"
#include "reference_corridor.h"

// The rows fit a slope of (cornerX - 320) / 7 rounded down, not towards zero: 220 gives -14.3 and
// so -15, 430 gives 15.7 and so 15. The drops are 50 minus and 50 plus the slope, so they add up
// to 100.
TEST(Corridor, GeometryPerCorner) {
    struct Case {
        std::int16_t heading, cornerX, slope, leftDrop, rightDrop;
    };
    // Headings of both sweeps and every corner position.
    const Case cases[] = {
        {1, -20, -49, 99, 1},  {2, 110, -30, 80, 20}, {7, 160, -23, 73, 27},
        {3, 220, -15, 65, 35}, {4, 320, 0, 50, 50},   {9, 430, 15, 35, 65},
        {5, 480, 22, 28, 72},  {10, 540, 31, 19, 81}, {16, -20, -49, 99, 1},
    };
    for (const Case& c : cases) {
        CorridorGeometry g = corridorGeometry({c.heading, 10, 10});
        EXPECT_EQ(g.cornerX, c.cornerX) << c.heading;
        EXPECT_EQ(g.slope, c.slope) << c.heading;
        EXPECT_EQ(g.leftDrop, c.leftDrop) << c.heading;
        EXPECT_EQ(g.rightDrop, c.rightDrop) << c.heading;
    }
    // Headings run from 1 to 20; one just outside either end gives 0.
    EXPECT_EQ(vanishingPointX(0), 0);
    EXPECT_EQ(vanishingPointX(21), 0);
}

TEST(Corridor, DepthRuleAndItsClamp) {
    struct Case {
        CorridorState s;
        std::int16_t halfHeight;
    };
    // In these rows headings 19, 20, 1 and 3 give 100 - 5 * gridY, 4 and 8 give 100 - 5 * gridX,
    // 9, 11 and 13 give 5 * gridY, and 14 and 18 give 5 * gridX. The result is held at 20 or more:
    // {1, 10, 17} works out at 15 and becomes 20.
    const Case cases[] = {
        {{1, 10, 10}, 50},   {{1, 10, 8}, 60},  {{1, 10, 1}, 95},   {{1, 10, 17}, 20}, {{1, 10, 20}, 20},
        {{11, 10, 20}, 100}, {{3, 5, 4}, 80},   {{4, 5, 4}, 75},    {{8, 20, 4}, 20},  {{9, 5, 4}, 20},
        {{13, 5, 18}, 90},   {{14, 18, 4}, 90}, {{18, 20, 1}, 100}, {{19, 1, 2}, 90},  {{20, 1, 12}, 40},
    };
    for (const Case& c : cases) {
        CorridorGeometry g = corridorGeometry(c.s);
        EXPECT_EQ(g.halfHeight, c.halfHeight) << c.s.heading << " " << c.s.gridX << " " << c.s.gridY;
        EXPECT_EQ(g.top, 175 - c.halfHeight);
        EXPECT_EQ(g.bottom, 175 + c.halfHeight);
    }
}

// 'H', 'P', 'K' and 'M' are the scan codes of the up, down, left and right arrows. Up and down
// step two cells along the axis the heading faces; right lowers the heading and left raises it,
// wrapping between 1 and 20.
TEST(Corridor, MovesTurnsAndBounds) {
    EXPECT_EQ(moveInCorridor({1, 10, 10}, 'H'), (CorridorState{1, 10, 8}));
    EXPECT_EQ(moveInCorridor({1, 10, 10}, 'P'), (CorridorState{1, 10, 12}));
    EXPECT_EQ(moveInCorridor({1, 10, 10}, 'M'), (CorridorState{20, 10, 10}));
    EXPECT_EQ(moveInCorridor({20, 10, 10}, 'K'), (CorridorState{1, 10, 10}));
    CorridorState s;
    // From row 10 the steps give 8, 6, 4, 2 and then 1: a step past the bound is shortened to it,
    // not refused.
    for (int i = 0; i < 5; ++i) s = moveInCorridor(s, 'H');
    EXPECT_EQ(s, (CorridorState{1, 10, 1}));
    EXPECT_EQ(moveInCorridor(s, 'H'), s);
    // A bound hit in between breaks the symmetry of up and down.
    CorridorState atWall = moveInCorridor({6, 1, 10}, 'H');
    // Heading 6 moves along gridX: up would give 1 - 2 = -1 and is held at 1, so down then ends at
    // 3.
    EXPECT_EQ(atWall, (CorridorState{6, 1, 10}));
    EXPECT_EQ(moveInCorridor(atWall, 'P'), (CorridorState{6, 3, 10}));
    // Up then down returns to the cell on every heading away from the walls.
    for (std::int16_t h = 1; h <= 20; ++h) {
        CorridorState start{h, 10, 10};
        EXPECT_EQ(moveInCorridor(moveInCorridor(start, 'H'), 'P'), start) << h;
    }
}

// Every key code on every heading and in every cell, the walls included, against the steps
// worked out from the corridor's geometry.
TEST(Corridor, EveryKeyOnEveryHeadingInEveryCellMatchesTheCorridorsGeometry) {
    const auto text = [](const CorridorState& s) {
        return "heading " + std::to_string(s.heading) + " at (" + std::to_string(s.gridX) + ", " +
               std::to_string(s.gridY) + ")";
    };
    std::vector<std::string> wrong;
    // 20 headings, 400 cells and 256 codes make 2,048,000 moves, so mismatches are gathered and
    // asserted once at the end.
    for (std::int16_t h = 1; h <= 20; ++h)
        for (std::int16_t x = 1; x <= 20; ++x)
            for (std::int16_t y = 1; y <= 20; ++y)
                for (int code = 0; code < 256; ++code) {
                    const CorridorState from{h, x, y};
                    // The counter is an int, narrowed here, because a std::uint8_t would wrap from
                    // 255 to 0 and the loop would not end.
                    const auto scan = static_cast<std::uint8_t>(code);
                    const CorridorState got = moveInCorridor(from, scan);
                    const CorridorState want = reference::corridorAfter(from, scan);
                    if (got == want) continue;
                    wrong.push_back(text(from) + ", code " + std::to_string(code) + ": " + text(got) +
                                    " instead of " + text(want));
                }
    std::string first;
    for (std::size_t i = 0; i < wrong.size() && i < 10; ++i) first += "\n  " + wrong[i];
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " moves differ, first:" << first;
}

TEST(Corridor, StartFrame) {
    TestMachine t;
    drawCorridorFrame(t.m, CorridorState{});
    const Screen& s = t.m.screen;
    EXPECT_EQ(s.palette[0], 14);
    EXPECT_EQ(s.foreground, 15);
    EXPECT_EQ(s.at(0, 26), 15);
    EXPECT_EQ(s.at(0, 324), 15);
    for (int x = 0; x < 640; ++x) {
        // The half height of 50 puts the corner's ends at rows 125 and 225. The right drop of 1
        // takes the edges to 124 and 226; the left drop of 99 gives the two lone pixels, at 125 -
        // 99 = 26 and 225 + 99 = 324.
        int ceilingEdge = x < 160 ? 125 : 124;
        int floorEdge = x < 160 ? 225 : 226;
        // The two isolated white pixels are what is left of the left-hand edges.
        auto expected = [&](int y) {
            if (x == 0 && (y == 26 || y == 324)) return 15;
            return y < ceilingEdge ? 9 : y > floorEdge ? 10 : y == ceilingEdge || y == floorEdge ? 15 : 0;
        };
        for (int y = 0; y < SCREEN_HEIGHT; ++y) ASSERT_EQ(s.at(x, y), expected(y)) << x << "," << y;
    }
}

TEST(Corridor, EveryHeadingFillsCeilingAboveAndFloorBelowTheCorner) {
    for (std::int16_t h = 1; h <= 20; ++h) {
        TestMachine t;
        CorridorState state{h, 10, 10};
        drawCorridorFrame(t.m, state);
        CorridorGeometry g = corridorGeometry(state);
        const Screen& s = t.m.screen;
        // Heading 1 has its corner at -20, off the screen, so the middle column is looked at
        // instead, and at mid-height it must show bare wall rather than the corner's line.
        int x = g.cornerX >= 1 && g.cornerX <= 639 ? g.cornerX : 320;
        EXPECT_EQ(s.at(x, 0), 9) << h;
        EXPECT_EQ(s.at(x, 349), 10) << h;
        EXPECT_EQ(s.at(x, 175), g.cornerX == x ? 15 : 0) << h;
        // The walls keep the background, and nothing else than the four attributes shows.
        EXPECT_GT(countAttribute(s, 0), 0) << h;
        EXPECT_EQ(countAttribute(s, 0) + countAttribute(s, 9) + countAttribute(s, 10) + countAttribute(s, 15),
                  SCREEN_WIDTH * SCREEN_HEIGHT)
            << h;
    }
}
