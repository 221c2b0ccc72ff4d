// The briefcase: the drawn case and its text, the selection keys, and the item displays.
#include <gtest/gtest.h>

#include <set>

#include "corridor_frame.h"
#include "game/briefcase.h"
#include "game/corridor.h"
#include "game/flow.h"
#include "machine_fixture.h"
#include "screen_text.h"

namespace {

constexpr const char* ITEM_ROW = "Coke   Heroin   Speed    Pot      Acid   Smokes   Ammo   Weapons  Exit";

// The fields do not follow the order of the selections: the fourth value, 50, is what selection 5
// reports as hits, and the fifth, 10, is what selection 4 reports as joints.
const Inventory START = {5, 5, 5, 50, 10, 20};
// clockSeconds gives 43200 for this reading, whose double pattern begins 0x40E51800, so a
// reseeding from it sets the upper two bytes of randomState to 0x40E5 XOR 0x1800 = 0x58E5 and
// keeps the low byte.
constexpr TimeOfDay NOON{12, 0, 0, 0};

// A machine whose clock stands at noon, with the mode entered.
struct NoonMachine : ScriptedMachine {
    NoonMachine() : ScriptedMachine("", NOON) { setGraphicsMode(m); }
};

struct GameRun : ScriptedMachine {
    // startProgram runs inside the constructor, so a test reads the screen as the whole key script
    // left it.
    explicit GameRun(std::string_view keys) : ScriptedMachine(keys, NOON) { startProgram(m); }
};

// First column of row 5 that shows code 25, the arrow. The grid has no column 0, so a missing
// arrow fails the comparison with an expected column.
int cursorColumn(const Screen& s) {
    for (int column = 1; column <= 80; ++column)
        if (cellText(s, 5, column) == 25) return column;
    return 0;
}

}  // namespace

TEST(Briefcase, TheCaseAndItsText) {
    NoonMachine t;
    drawBriefcase(t.m, START, 1);
    const Screen& s = t.m.screen;
    EXPECT_EQ(s.palette[0], 0);
    EXPECT_EQ(s.at(30, 50), 6);
    EXPECT_EQ(s.at(35, 55), 6);    // the band between the boxes
    EXPECT_EQ(s.at(300, 200), 0);  // inside the inner box
    EXPECT_EQ(s.at(95, 15), 6);    // the open lid
    EXPECT_EQ(s.at(320, 0), 6);
    EXPECT_EQ(s.at(10, 10), 0);  // left of the lid
    // The right lid line is clipped at the border and ends at (639, 22); above it the lid
    // reaches the border, below it the region right of the line stays apart.
    EXPECT_EQ(s.at(639, 22), 6);
    EXPECT_EQ(s.at(638, 22), 6);
    EXPECT_EQ(s.at(639, 21), 6);
    EXPECT_EQ(s.at(620, 10), 6);
    EXPECT_EQ(s.at(639, 30), 0);
    EXPECT_EQ(s.at(620, 45), 0);
    EXPECT_EQ(textAt(s, 3, 30, 35), "MY BRIEFCASE----->Space Bar Selects");
    // White characters on a black strip over the painted lid.
    EXPECT_EQ(s.at(231, 28), 6);
    // The 35 characters from column 30 of row 3 fill x 232..511 and y 28..41, so x 231 and 512 are
    // the nearest pixels on either side that keep the lid's attribute 6.
    EXPECT_EQ(s.at(232, 28), 0);
    EXPECT_EQ(s.at(512, 30), 6);
    EXPECT_EQ(textAt(s, 6, 8, 70), ITEM_ROW);
    EXPECT_EQ(cursorColumn(s), 10);
    // The cursor's cell blackens the band's lowest row and the inner box's top edge.
    EXPECT_EQ(s.at(72, 56), 0);
    EXPECT_EQ(s.at(72, 57), 0);
    // Column 10 of row 5 is the cell x 72..79, y 56..69; x 71 and 80 lie just outside it.
    EXPECT_EQ(s.at(71, 56), 6);
    EXPECT_EQ(s.at(80, 57), 6);
}

TEST(Briefcase, CursorColumnsAndWrapping) {
    for (int moves = 0; moves <= 9; ++moves) {
        std::string keys = "<Enter>b";
        for (int i = 0; i < moves; ++i) keys += "<Right>";
        GameRun run(keys);
        // Nine selections in a ring, 8 columns apart: 0 moves give selection 1 in column 10, 8
        // moves give selection 9 in column 74, and the ninth move comes round to column 10.
        int selection = moves % 9 + 1;
        EXPECT_EQ(cursorColumn(run.m.screen), selection * 8 + 2) << moves;
    }
    EXPECT_EQ(cursorColumn(GameRun("<Enter>b<Left>").m.screen), 74);
    EXPECT_EQ(cursorColumn(GameRun("<Enter>b<Left><Right>").m.screen), 10);
}

TEST(Briefcase, OtherKeysOnlyRedraw) {
    for (const char* keys : {"<Enter>b ", "<Enter>b<Up>", "<Enter>b<Down>", "<Enter>bq", "<Enter>b<Enter>",
                             "<Enter>b<Right> "}) {
        GameRun run(keys);
        EXPECT_EQ(textAt(run.m.screen, 6, 8, 70), ITEM_ROW) << keys;
    }
    EXPECT_EQ(cursorColumn(GameRun("<Enter>b<Up>").m.screen), 10);
    // The selection outlives the redraw: column 18 is selection 2, whereas a reset would show
    // column 10.
    EXPECT_EQ(cursorColumn(GameRun("<Enter>b<Right> ").m.screen), 18);
}

TEST(Briefcase, SpaceOnExitReturnsToTheUnchangedCorridor) {
    // Left wraps from selection 1 to selection 9, Exit, so the space that follows leaves the case.
    GameRun run("<Enter><Up><Left>b<Left> ");
    CorridorFrames fresh;
    EXPECT_TRUE(run.m.screen.raster == fresh.of(CorridorState{2, 10, 8}).raster);
    // The raster holds attributes, not colours, so the comparison above would miss a palette entry
    // 0 still at the briefcase's value 0.
    EXPECT_EQ(run.m.screen.palette[0], 14);
}

TEST(ItemDisplay, CountLines) {
    struct Case {
        std::int16_t selection;
        int row;
        const char* text;
    };
    const Case cases[] = {
        {1, 10, "You have  5  lines left"}, {2, 10, "You have  5  fixes left"},
        {3, 10, "You have  5  lines left"}, {4, 8, "You have  10  joints left"},
        {5, 8, "You have  50  hits left"},  {6, 8, "You have  20  cigarettes left"},
    };
    for (const Case& c : cases) {
        NoonMachine t;
        drawItemDisplay(t.m, START, c.selection);
        EXPECT_EQ(textAt(t.m.screen, c.row, 9, static_cast<int>(std::string(c.text).size())), c.text);
        // The cast is needed because c.row + 1 is an int, which the braces refuse to narrow.
        EXPECT_EQ(t.m.screen.cursor, (TextCursor{static_cast<std::uint8_t>(c.row + 1), 1}));
    }
    for (std::int16_t selection : {7, 8, 9}) {
        NoonMachine t;
        drawItemDisplay(t.m, START, selection);
        EXPECT_EQ(countAttribute(t.m.screen, 0), SCREEN_WIDTH * SCREEN_HEIGHT) << selection;
    }
}

TEST(ItemDisplay, ACountOfZeroOrLessShowsTheLineButNoPicture) {
    for (std::int16_t count : {0, -3}) {
        Inventory none = {count, count, count, count, count, count};
        for (std::int16_t selection = 1; selection <= 6; ++selection) {
            NoonMachine t;
            drawItemDisplay(t.m, none, selection);
            int row = selection <= 3 ? 10 : 8;
            // Only the words before the number are compared, since its printed form differs
            // between the two counts: " 0 " and "-3 ".
            EXPECT_EQ(textAt(t.m.screen, row, 9, 8), "You have");
            // Only the count line's own cells are drawn.
            for (int y = 0; y < SCREEN_HEIGHT; ++y) {
                // Pixel row to text row: y 126..139 is row 10 and y 98..111 is row 8.
                if (y / 14 + 1 == row) continue;
                for (int x = 0; x < SCREEN_WIDTH; ++x) ASSERT_EQ(t.m.screen.at(x, y), 0) << selection;
            }
        }
    }
}

TEST(ItemDisplay, DotsStayInTheirBoxAndRepeatWithinOneClockReading) {
    NoonMachine t;
    drawItemDisplay(t.m, START, 1);
    std::set<std::pair<int, int>> dots;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            if (y / 14 + 1 == 10 || t.m.screen.at(x, y) == 0) continue;
            EXPECT_EQ(t.m.screen.at(x, y), 15);
            EXPECT_TRUE(x >= 202 && x <= 365 && y >= 101 && y <= 110) << x << "," << y;
            dots.insert({x, y});
        }
    EXPECT_GT(dots.size(), 100u);
    // randomBelow reseeds from the clock before its draw, so while the clock stands still only the
    // low byte of randomState can differ, which leaves at most 256 different starting states and
    // as many dots.
    EXPECT_LE(dots.size(), 256u);
}

TEST(ItemDisplay, EveryPassDrawsNewDotsAndTheSameClockGivesTheSamePictures) {
    NoonMachine a, b;
    drawItemDisplay(a.m, START, 3);
    drawItemDisplay(b.m, START, 3);
    EXPECT_TRUE(a.m.screen.raster == b.m.screen.raster);
    // A copy, because the second pass draws into the same raster; a reference would compare the
    // raster with itself.
    Screen first = a.m.screen;
    clearScreen(a.m);
    drawItemDisplay(a.m, START, 3);
    EXPECT_FALSE(a.m.screen.raster == first.raster);
}

TEST(ItemDisplay, Syringe) {
    NoonMachine t;
    drawItemDisplay(t.m, START, 2);
    const Screen& s = t.m.screen;
    EXPECT_EQ(s.at(193, 105), 7);  // the ring's left end
    EXPECT_EQ(s.at(196, 105), 7);  // the filled left half
    EXPECT_EQ(s.at(225, 105), 0);  // inside the barrel, blanked
    EXPECT_EQ(s.at(200, 100), 7);
    EXPECT_EQ(s.at(160, 105), 7);  // the needle
    EXPECT_EQ(s.at(250, 95), 7);   // the finger grip
    EXPECT_EQ(s.at(260, 101), 7);  // the plunger
    EXPECT_EQ(s.at(270, 112), 7);
    EXPECT_EQ(s.at(207, 103), 0);  // the right half of the ellipse is gone
}

TEST(ItemDisplay, StacksStopGrowingAt270) {
    NoonMachine pot;
    drawItemDisplay(pot.m, START, 4);
    // Ten joints 10 rows apart end at y 210, so this stack stays short of the limit.
    for (int i = 0; i < 10; ++i) {
        int y = 120 + 10 * i;
        EXPECT_EQ(pot.m.screen.at(225, y), 7) << y;
        EXPECT_EQ(pot.m.screen.at(225, y + 5), 7) << y;
        EXPECT_EQ(pot.m.screen.at(225, y + 6), 0) << y;
        EXPECT_EQ(pot.m.screen.at(191, y + 2), 7) << y;  // the left twist
        EXPECT_EQ(pot.m.screen.at(256, y + 3), 7) << y;  // the right tip
    }

    NoonMachine acid;
    drawItemDisplay(acid.m, START, 5);
    // Column x 202 also crosses the count line, whose 23 characters fill x 64..247, so a scan from
    // the top would take its glyph pixels for tops.
    std::vector<int> tops;
    // Below the count line on row 8.
    for (int y = 112; y < SCREEN_HEIGHT; ++y)
        if (acid.m.screen.at(202, y) != 0 && acid.m.screen.at(202, y - 1) == 0) tops.push_back(y);
    ASSERT_EQ(tops.size(), 23u);
    for (std::size_t i = 0; i < 22; ++i) EXPECT_EQ(tops[i], 120 + 7 * static_cast<int>(i));
    // The step of 7 goes on from 267, still below 270, to 274 and then stops, so 50 hits leave 23
    // tops.
    EXPECT_EQ(tops[22], 274);
    for (int y : tops) {
        Attribute a = acid.m.screen.at(202, y);
        EXPECT_TRUE(a >= 2 && a <= 13);
        EXPECT_EQ(acid.m.screen.at(205, y + 3), a);
        EXPECT_EQ(acid.m.screen.at(206, y), 0);
    }

    NoonMachine smokes;
    drawItemDisplay(smokes.m, START, 6);
    for (int i = 0; i < 20; ++i) {
        int y = 120 + 7 * i;
        EXPECT_EQ(smokes.m.screen.at(210, y), 14) << y;
        EXPECT_EQ(smokes.m.screen.at(250, y + 5), 15) << y;
        EXPECT_EQ(smokes.m.screen.at(250, y + 6), 0) << y;
    }
    // Twenty cigarettes put the last top at 120 + 7 * 19 = 253; a twenty-first would start at 260.
    EXPECT_EQ(smokes.m.screen.at(250, 260), 0);
}
