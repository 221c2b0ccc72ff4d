// Text on the raster: cell geometry, the item rule, line ends and scrolling, the control codes,
// printed integers, cursor faults, and how a cell is rewritten (plain and exclusive-or).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "case_name.h"
#include "machine_fixture.h"
#include "platform/contract/font.h"
#include "services/graphics.h"
#include "services/printing.h"

namespace {

// Rows and columns count from 1 and pixels from 0, so column 9 starts at x = 64 and row 10 at y =
// 126.
int cellLeft(int column) { return CELL_WIDTH * (column - 1); }
int cellTop(int row) { return CELL_HEIGHT * (row - 1); }

// Whether the cell shows `code` in `attribute` with every other pixel at 0.
bool cellShows(const Screen& s, int row, int column, std::uint8_t code, Attribute attribute) {
    const Glyph& glyph = glyphOf(code);
    for (int y = 0; y < CELL_HEIGHT; ++y)
        for (int x = 0; x < CELL_WIDTH; ++x) {
            // Each glyph byte is one pixel row with its leftmost pixel in the top bit: x = 0 tests
            // 0x80 and x = 7 tests 0x01.
            bool set = (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
            Attribute want = set ? attribute : Attribute{0};
            if (s.at(cellLeft(column) + x, cellTop(row) + y) != want) return false;
        }
    return true;
}

// The character a cell shows in any one attribute: ' ' for a blank cell, '?' for anything
// that is not exactly one glyph. Printable ASCII is preferred where glyphs coincide.
char readCell(const Screen& s, int row, int column) {
    Attribute attribute = 0;
    // Keeps the last nonzero attribute found. A cell in two colours then matches no glyph below,
    // since cellShows accepts one attribute and 0, and reads as '?'.
    for (int y = 0; y < CELL_HEIGHT; ++y)
        for (int x = 0; x < CELL_WIDTH; ++x)
            if (Attribute a = s.at(cellLeft(column) + x, cellTop(row) + y); a != 0) attribute = a;
    if (attribute == 0) return ' ';
    for (int code = 0; code < 256; ++code) {
        // The search runs from 32 to 255 and then 0 to 31, so a printable character wins over a
        // control code or a higher code with the same glyph.
        int c = (code + 32) % 256;
        if (cellShows(s, row, column, static_cast<std::uint8_t>(c), attribute)) return static_cast<char>(c);
    }
    return '?';
}

// Columns first..last of a row as text.
std::string rowText(const Screen& s, int row, int first = 1, int last = TEXT_COLUMNS) {
    std::string text;
    for (int column = first; column <= last; ++column) text += readCell(s, row, column);
    return text;
}

// n must not be negative, as the cast would turn it into a huge length.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The cursor's fields are narrowed to 8 bits here, so this suits places up to 255, including
// column 81, the state after a full row.
TextCursor at(int row, int column) {
    return {static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column)};
}

// Every pixel of text row `row` to `attribute`.
void paintRow(Screen& s, int row, Attribute attribute) {
    for (int y = cellTop(row); y < cellTop(row) + CELL_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) s.at(x, y) = attribute;
}

// ---- cell geometry

struct CellCase {
    const char* name;
    int row;
    int column;
    int left;
    int top;
};

class CellGeometry : public testing::TestWithParam<CellCase> {};

TEST_P(CellGeometry, AFullBlockCoversExactlyItsCell) {
    TestMachine t;
    const CellCase& c = GetParam();
    // Code 219 is the full block, so all 8 x 14 = 112 pixels are set. The count limits the area
    // drawn, and the two opposite corners place it.
    drawCharacterCell(t.m, c.row, c.column, 219, 15, false);
    EXPECT_EQ(countAttribute(t.m.screen, 15), CELL_WIDTH * CELL_HEIGHT);
    EXPECT_EQ(t.m.screen.at(c.left, c.top), 15);
    EXPECT_EQ(t.m.screen.at(c.left + 7, c.top + 13), 15);
}

// The expected corners are written as plain pixel numbers and not taken from cellLeft and cellTop.
// Row 25 starts at 14 * 24 = 336 and ends on the last raster line, 349.
INSTANTIATE_TEST_SUITE_P(Printing, CellGeometry,
                         testing::Values(CellCase{"TopLeft", 1, 1, 0, 0},
                                         CellCase{"Row10Column9", 10, 9, 64, 126},
                                         CellCase{"BottomLeft", 25, 1, 0, 336},
                                         CellCase{"BottomRight", 25, 80, 632, 336},
                                         CellCase{"Row24LastColumn", 24, 80, 632, 322}),
                         CaseName{});

// ---- printing, the item rule and line ends

TEST(Printing, TheIntroPageFillsRowsOneToTwentyTwoWithoutScrolling) {
    TestMachine t;
    clearScreen(t.m);
    for (int line = 1; line <= 22; ++line) printText(t.m, "Line " + std::to_string(line), true);
    EXPECT_EQ(t.m.screen.cursor, at(23, 1));
    EXPECT_EQ(rowText(t.m.screen, 1, 1, 7), "Line 1 ");
    EXPECT_EQ(rowText(t.m.screen, 22, 1, 7), "Line 22");
    EXPECT_EQ(rowText(t.m.screen, 23), blanks(80));
}

TEST(Printing, AnItemThatDoesNotFitMovesWholeToTheNextRow) {
    TestMachine t;
    // Columns 75 to 80 leave six cells for nine characters, so the whole item goes to row 4,
    // trailing space included.
    locateCursor(t.m, 3, 75);
    printText(t.m, "You have ", false);
    EXPECT_EQ(rowText(t.m.screen, 3), blanks(80));
    EXPECT_EQ(rowText(t.m.screen, 4, 1, 9), "You have ");
    EXPECT_EQ(t.m.screen.cursor, at(4, 10));
}

TEST(Printing, AnItemThatJustFitsEndsInTheLineFullState) {
    TestMachine t;
    // Columns 72 to 80 are exactly nine cells. The cursor then rests at column 81: the row is
    // full, but the move to the next row waits until something more is written.
    locateCursor(t.m, 3, 72);
    printText(t.m, "You have ", false);
    EXPECT_EQ(rowText(t.m.screen, 3, 72, 80), "You have ");
    EXPECT_EQ(t.m.screen.cursor, at(3, 81));
    // The next character goes to column 1 of the next row.
    writeCharacters(t.m, "x");
    EXPECT_EQ(readCell(t.m.screen, 4, 1), 'x');
    EXPECT_EQ(t.m.screen.cursor, at(4, 2));
}

TEST(Printing, AFullRowAndItsLineEndAdvanceOneRow) {
    TestMachine t;
    std::string row(80, 'W');
    locateCursor(t.m, 5, 1);
    // The 80 characters leave the cursor at column 81, and the line end must turn that into one
    // new row, not a wrap followed by a second advance.
    printText(t.m, row, true);
    EXPECT_EQ(rowText(t.m.screen, 5), row);
    EXPECT_EQ(t.m.screen.cursor, at(6, 1));
}

TEST(Printing, ALongTextFromColumnOneIsNotMovedAndWraps) {
    TestMachine t;
    std::string text = std::string(80, 'a') + "bcdef";
    locateCursor(t.m, 5, 1);
    // The text is 85 characters, longer than any row, but it already starts at column 1, so it is
    // written there: 80 on row 5 and five on row 6.
    printText(t.m, text, false);
    EXPECT_EQ(rowText(t.m.screen, 4), blanks(80));
    EXPECT_EQ(rowText(t.m.screen, 5), std::string(80, 'a'));
    EXPECT_EQ(rowText(t.m.screen, 6, 1, 6), "bcdef ");
    EXPECT_EQ(t.m.screen.cursor, at(6, 6));
}

TEST(Printing, ALongTextFromLaterColumnsStartsOnTheNextRow) {
    TestMachine t;
    locateCursor(t.m, 5, 5);
    // From column 5 only 76 cells are left, so the text starts at column 1 of row 6; its last five
    // characters wrap to row 7.
    printText(t.m, std::string(85, 'a'), false);
    EXPECT_EQ(rowText(t.m.screen, 5), blanks(80));
    EXPECT_EQ(rowText(t.m.screen, 6), std::string(80, 'a'));
    EXPECT_EQ(t.m.screen.cursor, at(7, 6));
}

// Control codes count towards the length of an item even though they draw nothing.
TEST(Printing, ControlCodesCountInTheItemLength) {
    TestMachine t;
    locateCursor(t.m, 3, 79);
    // Two cells are left and the two letters would fit, but the bell makes the length three and
    // the item moves. The bell itself takes no cell, so the cursor ends at column 3.
    printText(t.m, std::string("ab") + '\x07', false);
    EXPECT_EQ(rowText(t.m.screen, 4, 1, 2), "ab");
    EXPECT_EQ(t.m.screen.cursor, at(4, 3));
}

TEST(Printing, AnEmptyTextChangesNothingOrOnlyEndsTheLine) {
    TestMachine t;
    locateCursor(t.m, 5, 80);
    writeCharacters(t.m, "z");
    Screen before = t.m.screen;
    // An empty item must keep the full-row state as it is, neither wrapping nor drawing. The line
    // end after it then goes to row 6, not 7.
    printText(t.m, "", false);
    EXPECT_EQ(t.m.screen.cursor, at(5, 81));
    printText(t.m, "", true);
    EXPECT_EQ(t.m.screen.cursor, at(6, 1));
    EXPECT_EQ(t.m.screen.raster, before.raster);
}

TEST(Printing, TextIsDrawnInTheForegroundAtTheTimeItIsWritten) {
    TestMachine t;
    setColors(t.m, 3, 0);
    printText(t.m, "A", false);
    setColors(t.m, 12, 0);
    printText(t.m, "B", false);
    EXPECT_TRUE(cellShows(t.m.screen, 1, 1, 'A', 3));
    EXPECT_TRUE(cellShows(t.m.screen, 1, 2, 'B', 12));
}

TEST(Printing, TheGraphicsPointDoesNotMove) {
    TestMachine t;
    t.m.screen.graphicsPoint = {12, 34};
    printText(t.m, "text", true);
    EXPECT_EQ(t.m.screen.graphicsPoint, (Point{12, 34}));
}

// ---- scrolling

TEST(Scrolling, ALineEndOnRow24ScrollsRowsOneToTwentyFourOnly) {
    TestMachine t;
    locateCursor(t.m, 1, 1);
    printText(t.m, "first", false);
    locateCursor(t.m, 2, 1);
    printText(t.m, "second", false);
    locateCursor(t.m, 25, 1);
    // Printed without a line end, because a line end on row 25 would itself scroll the rows above.
    printText(t.m, "bottom", false);
    locateCursor(t.m, 24, 1);
    // The text is drawn on row 24 first and then scrolled with the rest, so it ends on row 23
    // while the cursor stays on row 24.
    printText(t.m, "last", true);
    EXPECT_EQ(t.m.screen.cursor, at(24, 1));
    EXPECT_EQ(rowText(t.m.screen, 1, 1, 6), "second");
    EXPECT_EQ(rowText(t.m.screen, 23, 1, 4), "last");
    EXPECT_EQ(rowText(t.m.screen, 24), blanks(80));
    EXPECT_EQ(rowText(t.m.screen, 25, 1, 6), "bottom");
}

TEST(Scrolling, EveryPixelOfRowsTwoToTwentyFourMovesUpFourteen) {
    // The pattern holds attributes 1 to 15 and no 0, so the blanked row stands out. Fourteen lines
    // shift the pattern by 42, which is no multiple of 15, so an unmoved pixel differs from a
    // moved one.
    TestMachine t;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            t.m.screen.at(x, y) = static_cast<Attribute>((x + 3 * y) % 15 + 1);
    Screen before = t.m.screen;
    scrollText(t.m);
    int wrong = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            Attribute want = y < 322 ? before.at(x, y + 14) : y < 336 ? 0 : before.at(x, y);
            wrong += t.m.screen.at(x, y) != want;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(Scrolling, ALineEndOnRow25ScrollsAndComesBackToRow24) {
    TestMachine t;
    locateCursor(t.m, 2, 1);
    printText(t.m, "up", false);
    locateCursor(t.m, 25, 1);
    // Row 25 lies outside the scrolled area: the rows above move up, "keep" stays, and the cursor
    // returns to row 24 as there is no row below.
    printText(t.m, "keep", true);
    EXPECT_EQ(t.m.screen.cursor, at(24, 1));
    EXPECT_EQ(rowText(t.m.screen, 1, 1, 2), "up");
    EXPECT_EQ(rowText(t.m.screen, 25, 1, 4), "keep");
}

TEST(Scrolling, WritingPastColumn80OfRow24Scrolls) {
    TestMachine t;
    locateCursor(t.m, 24, 80);
    // The 'y' fills column 80 without scrolling. Only the 'z' forces the wrap, which carries 'y'
    // up to row 23 before 'z' is drawn on row 24.
    writeCharacters(t.m, "yz");
    EXPECT_EQ(readCell(t.m.screen, 23, 80), 'y');
    EXPECT_EQ(readCell(t.m.screen, 24, 1), 'z');
    EXPECT_EQ(t.m.screen.cursor, at(24, 2));
}

// ---- control codes

struct ControlCase {
    const char* name;
    TextCursor from;
    std::uint8_t code;
    TextCursor to;
};

class ControlCodes : public testing::TestWithParam<ControlCase> {};

TEST_P(ControlCodes, MoveTheCursor) {
    TestMachine t;
    const ControlCase& c = GetParam();
    // The cursor is set directly because locateCursor refuses column 81, from which some cases
    // start.
    t.m.screen.cursor = c.from;
    writeCharacters(t.m, std::string(1, static_cast<char>(c.code)));
    EXPECT_EQ(t.m.screen.cursor, c.to);
}

// Tab stops lie at columns 9, 17 and so on to 73; past the last one a tab runs to column 81, and
// from 81 it first wraps and then goes to column 9 of the next row. Right and Down do not leave
// row 24 or row 25, Left and Up do not leave row 25, and Home does. From column 81, Left goes back
// to column 80.
INSTANTIATE_TEST_SUITE_P(
    Printing, ControlCodes,
    testing::Values(
        ControlCase{"BellStays", at(5, 10), 7, at(5, 10)},
        ControlCase{"TabFromColumn1", at(5, 1), 9, at(5, 9)},
        ControlCase{"TabOnAStopGoesToTheNext", at(5, 9), 9, at(5, 17)},
        ControlCase{"TabInsideAStretch", at(5, 10), 9, at(5, 17)},
        ControlCase{"TabFromColumn73", at(5, 73), 9, at(5, 81)},
        ControlCase{"TabFromColumn80", at(5, 80), 9, at(5, 81)},
        ControlCase{"TabFromLineFull", at(5, 81), 9, at(6, 9)},
        ControlCase{"LineFeed", at(5, 10), 10, at(6, 1)}, ControlCase{"Return", at(5, 10), 13, at(6, 1)},
        ControlCase{"ReturnOnRow24", at(24, 10), 13, at(24, 1)},
        ControlCase{"ReturnOnRow25", at(25, 10), 13, at(24, 1)}, ControlCase{"Home", at(5, 10), 11, at(1, 1)},
        ControlCase{"HomeFromRow25", at(25, 80), 11, at(1, 1)}, ControlCase{"Clear", at(5, 10), 12, at(1, 1)},
        ControlCase{"Right", at(5, 10), 28, at(5, 11)}, ControlCase{"RightWraps", at(5, 80), 28, at(6, 1)},
        ControlCase{"RightWrapsFromRow23", at(23, 80), 28, at(24, 1)},
        ControlCase{"RightStopsOnRow24", at(24, 80), 28, at(24, 80)},
        ControlCase{"RightStopsOnRow25", at(25, 80), 28, at(25, 80)},
        ControlCase{"RightOnRow25", at(25, 10), 28, at(25, 11)},
        ControlCase{"RightFromLineFull", at(5, 81), 28, at(6, 1)},
        ControlCase{"Left", at(5, 10), 29, at(5, 9)}, ControlCase{"LeftWraps", at(5, 1), 29, at(4, 80)},
        ControlCase{"LeftWrapsFromRow24", at(24, 1), 29, at(23, 80)},
        ControlCase{"LeftStopsOnRow1", at(1, 1), 29, at(1, 1)},
        ControlCase{"LeftStopsOnRow25", at(25, 1), 29, at(25, 1)},
        ControlCase{"LeftFromLineFull", at(5, 81), 29, at(5, 80)},
        ControlCase{"Up", at(5, 10), 30, at(4, 10)}, ControlCase{"UpStopsOnRow1", at(1, 10), 30, at(1, 10)},
        ControlCase{"UpStopsOnRow25", at(25, 10), 30, at(25, 10)},
        ControlCase{"Down", at(5, 10), 31, at(6, 10)}, ControlCase{"DownToRow24", at(23, 10), 31, at(24, 10)},
        ControlCase{"DownStopsOnRow24", at(24, 10), 31, at(24, 10)},
        ControlCase{"DownStopsOnRow25", at(25, 10), 31, at(25, 10)}),
    CaseName{});

TEST(ControlCode, BellSoundsAndDrawsNothing) {
    TestMachine t;
    t.m.screen.raster.fill(6);
    // The platform counts two bells for the two codes, so repeated codes are not merged into one.
    writeCharacters(t.m, "\x07\x07");
    EXPECT_EQ(t.platform.bells(), 2);
    EXPECT_EQ(countAttribute(t.m.screen, 6), SCREEN_WIDTH * SCREEN_HEIGHT);
}

TEST(ControlCode, CursorMovesDrawNothing) {
    // Tab and clear are left out because they do change pixels. Starting on row 5 keeps the line
    // ends from scrolling, which would blank row 24.
    for (std::uint8_t code : {10, 11, 13, 28, 29, 30, 31}) {
        SCOPED_TRACE(code);
        TestMachine t;
        t.m.screen.raster.fill(6);
        t.m.screen.cursor = at(5, 10);
        writeCharacters(t.m, std::string(1, static_cast<char>(code)));
        EXPECT_EQ(countAttribute(t.m.screen, 6), SCREEN_WIDTH * SCREEN_HEIGHT);
    }
}

TEST(ControlCode, TabWritesSpaces) {
    TestMachine t;
    t.m.screen.raster.fill(6);
    t.m.screen.cursor = at(5, 4);
    // From column 4 to the stop at column 9 the tab writes five spaces, and a space sets its whole
    // cell to 0.
    writeCharacters(t.m, "\t");
    // Columns 4-8 are blank cells, column 9 is as it was.
    EXPECT_EQ(countAttribute(t.m.screen, 0), 5 * CELL_WIDTH * CELL_HEIGHT);
    EXPECT_EQ(t.m.screen.at(cellLeft(4), cellTop(5)), 0);
    EXPECT_EQ(t.m.screen.at(cellLeft(9), cellTop(5)), 6);
}

TEST(ControlCode, ClearBlanksRowsOneToTwentyFourAndKeepsRow25) {
    TestMachine t;
    t.m.screen.raster.fill(6);
    writeCharacters(t.m, "\x0c");
    // Rows 1 to 24 are 24 * 14 = 336 pixel lines; the remaining 14 lines keep attribute 6.
    EXPECT_EQ(countAttribute(t.m.screen, 0), SCREEN_WIDTH * 336);
    EXPECT_EQ(countAttribute(t.m.screen, 6), SCREEN_WIDTH * CELL_HEIGHT);
    EXPECT_EQ(t.m.screen.at(0, 336), 6);
}

TEST(ControlCode, EveryOtherCodeIsDrawnAsItsGlyph) {
    const std::vector<int> controls = {7, 9, 10, 11, 12, 13, 28, 29, 30, 31};
    for (int code = 0; code < 256; ++code) {
        if (std::find(controls.begin(), controls.end(), code) != controls.end()) continue;
        SCOPED_TRACE(code);
        TestMachine t;
        // The fill of 6 makes a skipped cell visible even for a glyph without set pixels, since
        // cellShows wants 0 in the background.
        t.m.screen.raster.fill(6);
        locateCursor(t.m, 5, 10);
        writeCharacters(t.m, characterString(code));
        EXPECT_TRUE(cellShows(t.m.screen, 5, 10, static_cast<std::uint8_t>(code), 15));
        EXPECT_EQ(t.m.screen.cursor, at(5, 11));
    }
}

TEST(ControlCode, Code25DrawsTheDownArrowAndDoesNotMoveDown) {
    TestMachine t;
    locateCursor(t.m, 5, 10);
    printText(t.m, characterString(25), false);
    EXPECT_TRUE(cellShows(t.m.screen, 5, 10, 25, 15));
    // The cell is x 72-79, y 56-69; nothing is drawn outside it.
    int inside = 0;
    for (int y = 56; y <= 69; ++y)
        for (int x = 72; x <= 79; ++x) inside += t.m.screen.at(x, y) == 15;
    // Without this check a cell with nothing drawn would pass the next comparison as 0 = 0.
    EXPECT_GT(inside, 0);
    EXPECT_EQ(countAttribute(t.m.screen, 15), inside);
    EXPECT_EQ(t.m.screen.cursor, at(5, 11));
}

// ---- printed integers

struct IntegerCase {
    const char* name;
    std::int16_t value;
    const char* form;
};

class IntegerForms : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerForms, HaveASignPlaceDigitsAndOneSpace) {
    // The first place holds a minus sign or a space, and a space always follows the digits. The
    // smallest value, -32768, matters because its positive counterpart does not fit in 16 bits.
    EXPECT_EQ(printedInteger(GetParam().value), GetParam().form);
}

TEST_P(IntegerForms, ArePrintedWithoutALineEnd) {
    TestMachine t;
    std::string form = GetParam().form;
    locateCursor(t.m, 7, 3);
    printInteger(t.m, GetParam().value);
    // The last column is 2 plus the length: " 5 " has three characters and fills columns 3 to 5,
    // leaving the cursor at column 6.
    EXPECT_EQ(rowText(t.m.screen, 7, 3, 2 + static_cast<int>(form.size())), form);
    EXPECT_EQ(t.m.screen.cursor, at(7, 3 + static_cast<int>(form.size())));
}

INSTANTIATE_TEST_SUITE_P(Printing, IntegerForms,
                         testing::Values(IntegerCase{"Five", 5, " 5 "}, IntegerCase{"Fifty", 50, " 50 "},
                                         IntegerCase{"Zero", 0, " 0 "}, IntegerCase{"MinusSeven", -7, "-7 "},
                                         IntegerCase{"Smallest", -32768, "-32768 "},
                                         IntegerCase{"Largest", 32767, " 32767 "}),
                         CaseName{});

TEST(PrintInteger, FollowsTheItemRule) {
    TestMachine t;
    locateCursor(t.m, 7, 78);
    printInteger(t.m, 50);  // " 50 " needs 4 cells, 3 are left
    EXPECT_EQ(rowText(t.m.screen, 8, 1, 4), " 50 ");
    locateCursor(t.m, 10, 77);
    printInteger(t.m, 50);  // exactly 4 left
    EXPECT_EQ(rowText(t.m.screen, 10, 77, 80), " 50 ");
    EXPECT_EQ(t.m.screen.cursor, at(10, 81));
}

struct CountLineCase {
    const char* name;
    std::int16_t count;
    const char* suffix;
    const char* shown;
};

class CountLine : public testing::TestWithParam<CountLineCase> {};

TEST_P(CountLine, FillsColumnsNineToThirtyOneAndEndsTheLine) {
    TestMachine t;
    locateCursor(t.m, 10, 9);
    printText(t.m, "You have ", false);
    printInteger(t.m, GetParam().count);
    printText(t.m, GetParam().suffix, true);
    // Both cases come to 23 characters, such as 9 + 3 + 11 for " 5 ", so 8 blanks, the text and 49
    // blanks make 80. A new case must have the same length to fit this check.
    EXPECT_EQ(rowText(t.m.screen, 10), blanks(8) + GetParam().shown + blanks(49));
    EXPECT_EQ(t.m.screen.cursor, at(11, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Printing, CountLine,
    testing::Values(CountLineCase{"FiveLines", 5, " lines left", "You have  5  lines left"},
                    CountLineCase{"FiftyHits", 50, " hits left", "You have  50  hits left"}),
    CaseName{});

// ---- locateCursor and characterString

struct PlaceCase {
    const char* name;
    int row;
    int column;
    bool valid;
};

class CursorPlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(CursorPlaces, AreTakenOrRefusedWithFault5) {
    TestMachine t;
    const PlaceCase& c = GetParam();
    // Starting in the full-row state shows that a refused place leaves even column 81 untouched,
    // and that a valid one replaces it.
    t.m.screen.cursor = at(3, 81);
    auto fault = faultOf([&] { locateCursor(t.m, c.row, c.column); });
    if (c.valid) {
        EXPECT_EQ(fault, std::nullopt);
        EXPECT_EQ(t.m.screen.cursor, at(c.row, c.column));
    } else {
        EXPECT_EQ(fault, FAULT_ILLEGAL_FUNCTION_CALL);
        EXPECT_EQ(t.m.screen.cursor, at(3, 81));
    }
    // Moving or refusing the cursor draws nothing, so the raster is still all 0.
    EXPECT_EQ(countAttribute(t.m.screen, 0), SCREEN_WIDTH * SCREEN_HEIGHT);
}

INSTANTIATE_TEST_SUITE_P(
    Printing, CursorPlaces,
    testing::Values(PlaceCase{"TopLeftTaken", 1, 1, true}, PlaceCase{"BottomRightTaken", 25, 80, true},
                    PlaceCase{"LastColumnTaken", 3, 80, true}, PlaceCase{"Row26Refused", 26, 1, false},
                    PlaceCase{"Row0Refused", 0, 5, false}, PlaceCase{"Column0Refused", 5, 0, false},
                    PlaceCase{"Column81Refused", 5, 81, false}, PlaceCase{"RowMinus1Refused", -1, 5, false},
                    PlaceCase{"ColumnMinus1Refused", 5, -1, false},
                    // Not taken modulo 256 as an 8-bit cursor might.
                    PlaceCase{"Row256Refused", 256, 1, false}, PlaceCase{"Column256Refused", 1, 256, false},
                    PlaceCase{"Row257Refused", 257, 1, false}),
    CaseName{});

TEST(LocateCursor, Row25IsRefusedWhileTheFunctionKeyRowIsOn) {
    TestMachine t;
    // Row 25 belongs to the labels while this flag is set, so the last row the cursor may take is
    // 24. The flag alone decides this; no labels have been drawn here.
    t.m.screen.functionKeyRow = true;
    locateCursor(t.m, 4, 4);
    EXPECT_EQ(faultOf([&] { locateCursor(t.m, 25, 1); }), FAULT_ILLEGAL_FUNCTION_CALL);
    EXPECT_EQ(t.m.screen.cursor, at(4, 4));
    EXPECT_EQ(faultOf([&] { locateCursor(t.m, 24, 80); }), std::nullopt);
    EXPECT_EQ(t.m.screen.cursor, at(24, 80));
}

TEST(CharacterString, HoldsOneCodeOrRaisesFault5) {
    // The length is given because a "\0" literal would convert to an empty string, not to one
    // character of code 0.
    EXPECT_EQ(characterString(0), std::string(1, '\0'));
    EXPECT_EQ(characterString(25), "\x19");
    EXPECT_EQ(characterString(255), "\xff");
    for (int code : {-1, 256, 1000, -32768}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(faultOf([&] { characterString(code); }), FAULT_ILLEGAL_FUNCTION_CALL);
    }
}

// ---- the cell itself

TEST(CharacterCell, ASpaceOverAPaintedAreaLeavesABlockOfAttributeZero) {
    TestMachine t;
    t.m.screen.raster.fill(4);
    locateCursor(t.m, 7, 12);
    printText(t.m, " ", false);
    // The count shows that nothing outside one cell changed, and the loop shows that the changed
    // pixels are that cell's.
    EXPECT_EQ(countAttribute(t.m.screen, 0), CELL_WIDTH * CELL_HEIGHT);
    for (int y = cellTop(7); y < cellTop(8); ++y)
        for (int x = cellLeft(12); x < cellLeft(13); ++x) EXPECT_EQ(t.m.screen.at(x, y), 0);
}

TEST(CharacterCell, AGlyphOverAPaintedAreaRewritesTheWholeCell) {
    TestMachine t;
    t.m.screen.raster.fill(4);
    drawCharacterCell(t.m, 7, 12, 'A', 15, false);
    EXPECT_TRUE(cellShows(t.m.screen, 7, 12, 'A', 15));
    // Pixels outside the cell keep attribute 4 and none inside does: the glyph's background is
    // written as 0 and is not transparent.
    EXPECT_EQ(countAttribute(t.m.screen, 4), SCREEN_WIDTH * SCREEN_HEIGHT - CELL_WIDTH * CELL_HEIGHT);
}

TEST(CharacterCell, ExclusiveOrTouchesOnlyTheGlyphsPixels) {
    TestMachine t;
    t.m.screen.raster.fill(6);
    drawCharacterCell(t.m, 7, 12, 220, 15, true);  // lower half block
    EXPECT_EQ(t.m.screen.at(cellLeft(12), cellTop(7)), 6);
    // In exclusive-or mode a set glyph pixel changes 6 (0110) to 6 ^ 15 = 9 (1001), while the
    // clear upper half keeps 6. The lower seven lines of eight pixels make 56, half the cell.
    EXPECT_EQ(t.m.screen.at(cellLeft(12), cellTop(7) + 13), 6 ^ 15);
    EXPECT_EQ(countAttribute(t.m.screen, 6 ^ 15), CELL_WIDTH * CELL_HEIGHT / 2);
}

TEST(CharacterCell, ExclusiveOrTwiceLeavesTheCellAsItWas) {
    TestMachine t;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) t.m.screen.at(x, y) = static_cast<Attribute>((x ^ y) & 15);
    Screen before = t.m.screen;
    for (std::uint8_t code : {std::uint8_t{219}, std::uint8_t{220}, std::uint8_t{'A'}}) {
        SCOPED_TRACE(code);
        drawCharacterCell(t.m, 7, 12, code, 9, true);
        // Guards against a drawing that does nothing, which would pass the check after the second
        // call. That check holds because a ^ 9 ^ 9 is a for any attribute.
        EXPECT_NE(t.m.screen.raster, before.raster);
        drawCharacterCell(t.m, 7, 12, code, 9, true);
        EXPECT_EQ(t.m.screen.raster, before.raster);
    }
}

// ---- the function-key label row

TEST(FunctionKeyRow, ShowsTenLabelsOnRow25WithoutMovingTheCursor) {
    TestMachine t;
    setColors(t.m, 11, 0);
    t.m.screen.functionKeyRow = true;
    locateCursor(t.m, 6, 7);
    drawFunctionKeyRow(t.m);
    std::string labels;
    for (int k = 1; k <= 10; ++k) {
        std::string label = std::to_string(k);
        // Each label is padded to eight columns, so ten fill the row's 80. The tenth starts at
        // column 73, which puts its '1' and '0' in the cells tested below.
        labels += label + blanks(8 - static_cast<int>(label.size()));
    }
    EXPECT_EQ(rowText(t.m.screen, 25), labels);
    EXPECT_TRUE(cellShows(t.m.screen, 25, 73, '1', 11));
    EXPECT_TRUE(cellShows(t.m.screen, 25, 74, '0', 11));
    EXPECT_EQ(t.m.screen.cursor, at(6, 7));
    // With these two attributes adding up to the whole raster, the labels were drawn in the
    // foreground colour and in no other.
    EXPECT_EQ(countAttribute(t.m.screen, 0) + countAttribute(t.m.screen, 11), SCREEN_WIDTH * SCREEN_HEIGHT);
}

TEST(FunctionKeyRow, SwitchedOffBlanksRow25Only) {
    TestMachine t;
    paintRow(t.m.screen, 24, 5);
    paintRow(t.m.screen, 25, 5);
    drawFunctionKeyRow(t.m);
    EXPECT_EQ(countAttribute(t.m.screen, 5), SCREEN_WIDTH * CELL_HEIGHT);
    EXPECT_EQ(t.m.screen.at(0, 335), 5);
    EXPECT_EQ(t.m.screen.at(0, 336), 0);
}

}  // namespace
