// Facts about the code page 437 glyphs: blanks and blocks, the arrows, the hand-drawn glyphs,
// and that no code borrows another code's glyph.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>

#include "platform/font.h"

namespace {

bool isBlank(const Glyph& g) {
    return std::all_of(g.begin(), g.end(), [](std::uint8_t row) { return row == 0; });
}

int pixelsOf(const Glyph& g) {
    int n = 0;
    for (std::uint8_t row : g) n += std::popcount(row);
    return n;
}

TEST(Font, TheBlankCodesAreBlank) {
    for (int code : {0, 32, 255}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(isBlank(glyphOf(static_cast<std::uint8_t>(code))));
    }
}

TEST(Font, BlocksFillTheirPartOfTheCell) {
    const Glyph& full = glyphOf(219);
    const Glyph& lower = glyphOf(220);
    const Glyph& upper = glyphOf(223);
    for (int y = 0; y < GLYPH_HEIGHT; ++y) {
        SCOPED_TRACE(y);
        std::size_t i = static_cast<std::size_t>(y);
        EXPECT_EQ(full[i], 0xFF);
        EXPECT_EQ(lower[i], y >= GLYPH_HEIGHT / 2 ? 0xFF : 0x00);
        EXPECT_EQ(upper[i], y < GLYPH_HEIGHT / 2 ? 0xFF : 0x00);
    }
}

TEST(Font, LettersAreDrawn) {
    for (int code = 'A'; code <= 'Z'; ++code) {
        SCOPED_TRACE(code);
        EXPECT_GT(pixelsOf(glyphOf(static_cast<std::uint8_t>(code))), 8);
        EXPECT_GT(pixelsOf(glyphOf(static_cast<std::uint8_t>(code + 32))), 8);
    }
}

// Code 25 is the down arrow: the up arrow of code 24 turned upside down, with its widest
// row (the head) below the middle of the shape.
TEST(Font, Code25IsADownArrow) {
    const Glyph& up = glyphOf(24);
    const Glyph& down = glyphOf(25);
    auto first = std::find_if(down.begin(), down.end(), [](std::uint8_t r) { return r != 0; });
    auto last = std::find_if(down.rbegin(), down.rend(), [](std::uint8_t r) { return r != 0; });
    ASSERT_NE(first, down.end());
    auto widest = std::max_element(down.begin(), down.end(), [](std::uint8_t a, std::uint8_t b) {
        return std::popcount(a) < std::popcount(b);
    });
    int top = static_cast<int>(first - down.begin());
    int bottom = GLYPH_HEIGHT - 1 - static_cast<int>(last - down.rbegin());
    EXPECT_GT(static_cast<int>(widest - down.begin()), (top + bottom) / 2);
    for (int y = top; y <= bottom; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(down[static_cast<std::size_t>(y)],
                  up[static_cast<std::size_t>(top + bottom - y)]);
    }
}

// The pictures that a font can easily confuse: triangles and arrows, double and single box
// lines, the pilcrow and nothing.
TEST(Font, LookAlikePicturesDiffer) {
    const int pairs[][2] = {{24, 30}, {25, 31}, {26, 16}, {27, 17}, {179, 186}, {196, 205},
                            {218, 201}, {191, 187}, {192, 200}, {217, 188}, {197, 206},
                            {20, 32}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(testing::Message() << pair[0] << " vs " << pair[1]);
        EXPECT_NE(glyphOf(static_cast<std::uint8_t>(pair[0])),
                  glyphOf(static_cast<std::uint8_t>(pair[1])));
    }
}

// Vertical box lines run through every row, so they join across rows of text.
TEST(Font, VerticalBoxLinesRunTheFullHeight) {
    for (int code : {179, 186}) {
        SCOPED_TRACE(code);
        for (std::uint8_t row : glyphOf(static_cast<std::uint8_t>(code))) EXPECT_NE(row, 0);
    }
}

TEST(Font, EveryCodeButTheBlanksHasItsOwnGlyph) {
    for (int a = 0; a < 256; ++a)
        for (int b = a + 1; b < 256; ++b) {
            if ((a == 0 || a == 32) && (b == 32 || b == 255)) continue;
            if (glyphOf(static_cast<std::uint8_t>(a)) == glyphOf(static_cast<std::uint8_t>(b)))
                ADD_FAILURE() << "codes " << a << " and " << b << " share a glyph";
        }
}

// ► ◄ ₧ ⌐ ∞ ∩ ≡ ⁿ are drawn by hand.
TEST(Font, TheHandDrawnGlyphsAreDrawn) {
    for (int code : {16, 17, 158, 169, 236, 239, 240, 252}) {
        SCOPED_TRACE(code);
        EXPECT_GT(pixelsOf(glyphOf(static_cast<std::uint8_t>(code))), 6);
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
        const Glyph& a = glyphOf(static_cast<std::uint8_t>(pair[0]));
        const Glyph& b = glyphOf(static_cast<std::uint8_t>(pair[1]));
        for (std::size_t y = 0; y < a.size(); ++y) {
            SCOPED_TRACE(testing::Message() << pair[0] << " row " << y);
            EXPECT_EQ(a[y] & 0x01, 0);
            EXPECT_EQ(mirroredInSeven(a[y]), b[y]);
        }
    }
}

}  // namespace
