// The letterbox notice without a window: which bar it goes in, where its glyphs land, how it
// wraps, and that it stays out of the picture or is left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/contract/font.h"
#include "platform/display/fit.h"
#include "platform/display/notice.h"

namespace {

constexpr std::uint32_t PAPER = 0xFF000000u;
constexpr std::uint32_t INK = 0xFFFFFFFFu;

struct Canvas {
    int width, height;
    std::vector<std::uint32_t> pixels;
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, PAPER) {}
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool draw(std::string_view text) {
        const Rect picture = letterbox(width, height);
        return drawNotice(pixels.data(), static_cast<std::size_t>(width), noticeBar(width, height, picture),
                          picture.h, text, INK);
    }
    int inkCount() const { return static_cast<int>(std::count(pixels.begin(), pixels.end(), INK)); }
    // The box around every inked pixel (there must be some).
    Rect inked() const {
        int left = width, top = height, right = -1, bottom = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (at(x, y) == INK) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        return {left, top, right - left + 1, bottom - top + 1};
    }
};

}  // namespace

TEST(NoticeBar, BesideOrAboveThePictureOrNone) {
    EXPECT_EQ(noticeBar(1920, 1080, letterbox(1920, 1080)), (Rect{0, 0, 240, 1080}));
    EXPECT_EQ(noticeBar(1000, 1000, letterbox(1000, 1000)), (Rect{0, 0, 1000, 125}));
    EXPECT_EQ(noticeBar(1024, 768, letterbox(1024, 768)), (Rect{}));
}

TEST(Notice, GlyphsOfTheGameFontInTheBarOnly) {
    // 1000 x 480: bars of 180 at each side, glyphs at their own size.
    Canvas c(1000, 480);
    ASSERT_TRUE(c.draw("I"));
    const Rect ink = c.inked();
    EXPECT_LT(ink.x + ink.w, 180);
    // The glyph stands at the foot of the bar, 4 pixels in from its corner.
    const Glyph& glyph = glyphOf('I');
    const int top = 480 - 4 - GLYPH_HEIGHT;
    for (int row = 0; row < GLYPH_HEIGHT; ++row)
        for (int column = 0; column < GLYPH_WIDTH; ++column)
            EXPECT_EQ(c.at(4 + column, top + row) == INK, (glyph[row] & (0x80 >> column)) != 0)
                << column << ", " << row;
}

TEST(Notice, WrapsAtSpacesAndGrowsWithThePicture) {
    // 1920 x 1080: the picture is 1080 tall, so glyphs are twice the size, 16 x 28; the bar of
    // 240 holds (240 - 16) / 16 = 14 of them a line.
    Canvas c(1920, 1080);
    ASSERT_TRUE(c.draw("saved vornham-20240307-090503.png"));
    const Rect ink = c.inked();
    EXPECT_GE(ink.x, 8);
    EXPECT_LE(ink.x + ink.w, 240 - 8);
    // The name is longer than a line: "saved vornham-", "20240307-", "090503.png".
    EXPECT_GT(ink.h, 2 * 28);
    EXPECT_LE(ink.h, 3 * 28);
    EXPECT_LE(ink.y + ink.h, 1080 - 8);
}

TEST(Notice, NothingWithoutRoomAndNothingOverThePicture) {
    Canvas fits(1024, 768);  // 4:3: no letterbox at all
    EXPECT_FALSE(fits.draw("saved"));
    EXPECT_EQ(fits.inkCount(), 0);
    Canvas narrow(650, 480);  // bars of 5 pixels
    EXPECT_FALSE(narrow.draw("saved"));
    EXPECT_EQ(narrow.inkCount(), 0);
    Canvas empty(1000, 480);
    EXPECT_FALSE(empty.draw("   "));
}

// A file name too long for a line breaks between its parts, never inside one, and a part
// longer than a whole line is shortened in its middle.
TEST(NoticeLines, BreakAtSpacesThenBetweenTheNamesPartsThenShorten) {
    const struct {
        const char* text;
        std::size_t columns;
        std::vector<std::string> lines;
    } cases[] = {
        {"saved vornham-20261225-073854.png", 14, {"saved vornham-", "20261225-", "073854.png"}},
        {"saved vornham-20261225-073854.png", 40, {"saved vornham-20261225-073854.png"}},
        {"saved vornham-20261225-073854.png", 20, {"saved vornham-", "20261225-073854.png"}},
        {"screenshot failed: No such file or directory",
         14,
         {"screenshot", "failed: No", "such file or", "directory"}},
        {"saved /home/me/pictures/vornham.png", 12, {"saved /home/", "me/pictures/", "vornham.png"}},
        {"saved averyveryverylongname.png", 10, {"saved", "aver...png"}},
        {"  two   spaces ", 20, {"two spaces"}},
        {"anything", 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(noticeLines(c.text, c.columns), c.lines) << c.text << " in " << c.columns;
}
