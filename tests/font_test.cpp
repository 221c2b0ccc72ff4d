// Facts about the code page 437 glyphs of the 350-line font: where letters, digits, descenders
// and the underscore sit in the cell, box lines that meet their neighbours at the cell's edges,
// blanks, blocks and shades, the arrows and look-alike pictures, and a hash of the whole table.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/contract/font.h"

namespace {

const Glyph& glyph(int code) { return glyphOf(static_cast<std::uint8_t>(code)); }

std::uint8_t rowOf(int code, int y) { return glyph(code)[static_cast<std::size_t>(y)]; }

bool isBlank(const Glyph& g) {
    return std::all_of(g.begin(), g.end(), [](std::uint8_t row) { return row == 0; });
}

int pixelsOf(const Glyph& g) {
    int n = 0;
    for (std::uint8_t row : g) n += std::popcount(row);
    return n;
}

// The first and last rows with a pixel set; {-1, -1} for a blank glyph.
struct Rows {
    int top;
    int bottom;
    bool operator==(const Rows&) const = default;
};

void PrintTo(const Rows& rows, std::ostream* os) { *os << "rows " << rows.top << "-" << rows.bottom; }

Rows rowsOf(int code) {
    Rows rows{-1, -1};
    for (int y = 0; y < GLYPH_HEIGHT; ++y)
        if (rowOf(code, y) != 0) {
            if (rows.top < 0) rows.top = y;
            rows.bottom = y;
        }
    return rows;
}

// ---- where text sits in the cell: capitals and digits on rows 2-10 (the baseline is row
// 10, three blank rows below it), small letters from row 5, descenders down to row 12

struct RowsCase {
    const char* what;
    std::string_view codes;
    Rows rows;
};

void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.what; }

class TextRows : public testing::TestWithParam<RowsCase> {};

TEST_P(TextRows, SpanTheRowsOfTheDesign) {
    for (char c : GetParam().codes) {
        SCOPED_TRACE(testing::Message() << "'" << c << "'");
        EXPECT_EQ(rowsOf(static_cast<unsigned char>(c)), GetParam().rows);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Font, TextRows,
    testing::Values(RowsCase{"capitals", "ABCDEFGHIJKLMNOPRSTUVWXYZ", {2, 10}},
                    RowsCase{"capitalQ", "Q", {2, 11}},  // its tail crosses the baseline
                    RowsCase{"digits", "0123456789", {2, 10}}, RowsCase{"ascenders", "bdfhiklt", {2, 10}},
                    RowsCase{"smallLetters", "acemnorsuvwxz", {5, 10}},
                    RowsCase{"descenders", "gpqy", {5, 12}}, RowsCase{"smallJ", "j", {2, 12}},
                    RowsCase{"underscore", "_", {12, 12}}),
    [](const testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.what); });

TEST(Font, TheUnderscoreIsOneFullRow) { EXPECT_EQ(rowOf('_', 12), 0xFF); }

// A few rows drawn differently in other 8 x 14 designs: the A's one-pixel apex and its
// crossbar, the hook of the g, the smiling face's chin on row 10.
TEST(Font, SampleRowsOfTheDesign) {
    struct Sample {
        int code;
        int y;
        std::uint8_t row;
    };
    const Sample samples[] = {{'A', 2, 0x10},  {'A', 7, 0xFE}, {'g', 11, 0xCC},
                              {'g', 12, 0x78}, {1, 10, 0x7E},  {1, 11, 0x00}};
    for (const Sample& s : samples) {
        SCOPED_TRACE(testing::Message() << "code " << s.code << " row " << s.y);
        EXPECT_EQ(rowOf(s.code, s.y), s.row);
    }
}

// 64-bit FNV-1a over the 256 glyphs in code order, each top row first: the hash of the table
// the video BIOS hands out, computed from its dump. Any other table, offset or row order
// changes it.
TEST(Font, TheWholeTableHasTheBiosTablesHash) {
    std::uint64_t hash = 0xCBF29CE484222325;
    for (int code = 0; code < 256; ++code)
        for (std::uint8_t row : glyph(code)) hash = (hash ^ row) * 0x100000001B3;
    EXPECT_EQ(hash, 0x6496A654283ABDD1u);
}

// ---- box drawing: a line that leaves the cell leaves it where the neighbouring cell's line
// arrives. Single verticals are columns 3-4, double ones 2-3 and 5-6; single horizontals
// are row 7, double ones rows 5 and 7.

enum Line { NONE, SINGLE, DOUBLE };

struct BoxCase {
    int code;
    Line up, down, left, right;
};

// The arms of each box-drawing character, from its name (╡ is "vertical single and left
// double": single up and down, double left).
const BoxCase BOX_CHARACTERS[] = {
    {179, SINGLE, SINGLE, NONE, NONE},     {180, SINGLE, SINGLE, SINGLE, NONE},
    {181, SINGLE, SINGLE, DOUBLE, NONE},   {182, DOUBLE, DOUBLE, SINGLE, NONE},
    {183, NONE, DOUBLE, SINGLE, NONE},     {184, NONE, SINGLE, DOUBLE, NONE},
    {185, DOUBLE, DOUBLE, DOUBLE, NONE},   {186, DOUBLE, DOUBLE, NONE, NONE},
    {187, NONE, DOUBLE, DOUBLE, NONE},     {188, DOUBLE, NONE, DOUBLE, NONE},
    {189, DOUBLE, NONE, SINGLE, NONE},     {190, SINGLE, NONE, DOUBLE, NONE},
    {191, NONE, SINGLE, SINGLE, NONE},     {192, SINGLE, NONE, NONE, SINGLE},
    {193, SINGLE, NONE, SINGLE, SINGLE},   {194, NONE, SINGLE, SINGLE, SINGLE},
    {195, SINGLE, SINGLE, NONE, SINGLE},   {196, NONE, NONE, SINGLE, SINGLE},
    {197, SINGLE, SINGLE, SINGLE, SINGLE}, {198, SINGLE, SINGLE, NONE, DOUBLE},
    {199, DOUBLE, DOUBLE, NONE, SINGLE},   {200, DOUBLE, NONE, NONE, DOUBLE},
    {201, NONE, DOUBLE, NONE, DOUBLE},     {202, DOUBLE, NONE, DOUBLE, DOUBLE},
    {203, NONE, DOUBLE, DOUBLE, DOUBLE},   {204, DOUBLE, DOUBLE, NONE, DOUBLE},
    {205, NONE, NONE, DOUBLE, DOUBLE},     {206, DOUBLE, DOUBLE, DOUBLE, DOUBLE},
    {207, SINGLE, NONE, DOUBLE, DOUBLE},   {208, DOUBLE, NONE, SINGLE, SINGLE},
    {209, NONE, SINGLE, DOUBLE, DOUBLE},   {210, NONE, DOUBLE, SINGLE, SINGLE},
    {211, DOUBLE, NONE, NONE, SINGLE},     {212, SINGLE, NONE, NONE, DOUBLE},
    {213, NONE, SINGLE, NONE, DOUBLE},     {214, NONE, DOUBLE, NONE, SINGLE},
    {215, DOUBLE, DOUBLE, SINGLE, SINGLE}, {216, SINGLE, SINGLE, DOUBLE, DOUBLE},
    {217, SINGLE, NONE, SINGLE, NONE},     {218, NONE, SINGLE, NONE, SINGLE},
};

// The top or bottom row a vertical arm leaves through.
std::uint8_t verticalEdge(Line line) {
    switch (line) {
        case SINGLE: return 0x18;
        case DOUBLE: return 0x36;
        default: return 0x00;
    }
}

// The rows in which a horizontal arm sets the pixel at the given edge column, as a bit set.
unsigned horizontalEdge(Line line) {
    switch (line) {
        case SINGLE: return 1u << 7;
        case DOUBLE: return (1u << 5) | (1u << 7);
        default: return 0;
    }
}

unsigned rowsSetInColumn(int code, std::uint8_t columnBit) {
    unsigned rows = 0;
    for (int y = 0; y < GLYPH_HEIGHT; ++y)
        if (rowOf(code, y) & columnBit) rows |= 1u << y;
    return rows;
}

void PrintTo(const BoxCase& c, std::ostream* os) { *os << "code " << c.code; }

class BoxDrawing : public testing::TestWithParam<BoxCase> {};

TEST_P(BoxDrawing, ArmsMeetTheNeighbouringCellsAtTheEdges) {
    const BoxCase& c = GetParam();
    EXPECT_EQ(rowOf(c.code, 0), verticalEdge(c.up)) << "top edge";
    EXPECT_EQ(rowOf(c.code, GLYPH_HEIGHT - 1), verticalEdge(c.down)) << "bottom edge";
    EXPECT_EQ(rowsSetInColumn(c.code, 0x80), horizontalEdge(c.left)) << "left edge";
    EXPECT_EQ(rowsSetInColumn(c.code, 0x01), horizontalEdge(c.right)) << "right edge";
}

INSTANTIATE_TEST_SUITE_P(Font, BoxDrawing, testing::ValuesIn(BOX_CHARACTERS),
                         [](const testing::TestParamInfo<BoxCase>& info) {
    return "Code" + std::to_string(info.param.code);
});

// Vertical box lines run through every row, so they join across rows of text.
TEST(Font, VerticalBoxLinesRunTheFullHeight) {
    for (int code : {179, 186}) {
        SCOPED_TRACE(code);
        for (std::uint8_t row : glyph(code)) EXPECT_NE(row, 0);
    }
}

// ---- blanks, blocks and shades

TEST(Font, TheBlankCodesAreBlank) {
    for (int code : {0, 32, 255}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(isBlank(glyph(code)));
    }
}

TEST(Font, BlocksFillTheirPartOfTheCell) {
    for (int y = 0; y < GLYPH_HEIGHT; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(rowOf(219, y), 0xFF);
        EXPECT_EQ(rowOf(220, y), y >= GLYPH_HEIGHT / 2 ? 0xFF : 0x00);
        EXPECT_EQ(rowOf(221, y), 0xF0);
        EXPECT_EQ(rowOf(222, y), 0x0F);
        EXPECT_EQ(rowOf(223, y), y < GLYPH_HEIGHT / 2 ? 0xFF : 0x00);
    }
}

// ░ ▒ ▓ cover a quarter, a half and three quarters of the cell in a pattern that repeats
// every two rows and every four columns, so shaded cells join without a seam.
TEST(Font, ShadesTileWithoutASeam) {
    const int pixels[] = {28, 56, 84};
    for (int shade = 0; shade < 3; ++shade) {
        int code = 176 + shade;
        SCOPED_TRACE(code);
        EXPECT_EQ(pixelsOf(glyph(code)), pixels[shade]);
        for (int y = 0; y < GLYPH_HEIGHT; ++y) {
            std::uint8_t row = rowOf(code, y);
            EXPECT_EQ(row >> 4, row & 0x0F) << "row " << y;
            EXPECT_EQ(row, rowOf(code, y % 2)) << "row " << y;
        }
    }
}

// ---- every code its own picture

TEST(Font, EveryCodeButTheBlanksIsDrawn) {
    for (int code = 1; code < 255; ++code) {
        if (code == 32) continue;
        SCOPED_TRACE(code);
        EXPECT_GE(pixelsOf(glyph(code)), 2);  // the middle dot, 250, is the smallest
    }
}

TEST(Font, LettersAreDrawn) {
    for (int code = 'A'; code <= 'Z'; ++code) {
        SCOPED_TRACE(code);
        EXPECT_GT(pixelsOf(glyph(code)), 8);
        EXPECT_GT(pixelsOf(glyph(code + 32)), 8);
    }
}

TEST(Font, EveryCodeButTheBlanksHasItsOwnGlyph) {
    for (int a = 0; a < 256; ++a)
        for (int b = a + 1; b < 256; ++b) {
            if ((a == 0 || a == 32) && (b == 32 || b == 255)) continue;
            if (glyph(a) == glyph(b)) ADD_FAILURE() << "codes " << a << " and " << b << " share a glyph";
        }
}

// Code 25 is the down arrow: the up arrow of code 24 turned upside down, with its widest
// row (the head) below the middle of the shape.
TEST(Font, Code25IsADownArrow) {
    const Glyph& up = glyph(24);
    const Glyph& down = glyph(25);
    Rows rows = rowsOf(25);
    ASSERT_GE(rows.top, 0);
    auto widest = std::max_element(down.begin(), down.end(), [](std::uint8_t a, std::uint8_t b) {
        return std::popcount(a) < std::popcount(b);
    });
    EXPECT_GT(static_cast<int>(widest - down.begin()), (rows.top + rows.bottom) / 2);
    for (int y = rows.top; y <= rows.bottom; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(down[static_cast<std::size_t>(y)],
                  up[static_cast<std::size_t>(rows.top + rows.bottom - y)]);
    }
}

// The pictures that a font can easily confuse: triangles and arrows, double and single box
// lines, the pilcrow and nothing.
TEST(Font, LookAlikePicturesDiffer) {
    const int pairs[][2] = {{24, 30},   {25, 31},   {26, 16},   {27, 17},   {179, 186}, {196, 205},
                            {218, 201}, {191, 187}, {192, 200}, {217, 188}, {197, 206}, {20, 32}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(testing::Message() << pair[0] << " vs " << pair[1]);
        EXPECT_NE(glyph(pair[0]), glyph(pair[1]));
    }
}

// A glyph row mirrored over columns 0-6, the width the pictures use (column 7 is the gap
// between cells).
std::uint8_t mirroredInSeven(std::uint8_t row) {
    std::uint8_t mirrored = 0;
    for (int column = 0; column < 7; ++column)
        if (row & (0x80 >> column)) mirrored |= static_cast<std::uint8_t>(0x80 >> (6 - column));
    return mirrored;
}

// The right- and left-pointing triangles, and the two hooks, are mirror images.
TEST(Font, MirroredPicturesMirrorEachOther) {
    const int pairs[][2] = {{16, 17}, {169, 170}};
    for (const auto& pair : pairs) {
        const Glyph& a = glyph(pair[0]);
        const Glyph& b = glyph(pair[1]);
        for (std::size_t y = 0; y < a.size(); ++y) {
            SCOPED_TRACE(testing::Message() << pair[0] << " row " << y);
            EXPECT_EQ(a[y] & 0x01, 0);
            EXPECT_EQ(mirroredInSeven(a[y]), b[y]);
        }
    }
}

}  // namespace
