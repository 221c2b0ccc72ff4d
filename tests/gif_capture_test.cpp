// The animated GIF of --capture, read back with giflib's decoder: the picture at 4:3, the
// palette of the 64 EGA colours, each frame the rectangle that changed, the pictures as they were shown when the
// frames are laid one over the other, and the times they stood.
#if VORNHAM_CAPTURE

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "gif_reader.h"
#include "platform/images/gif_capture.h"
#include "services/screen.h"

namespace {

using std::chrono::milliseconds;

// The colour of EGA colour number n, worked out from its bits: rgbRGB from high to low, each
// channel two thirds for the primary bit and one third for the secondary.
GifColorType egaColour(int n) {
    auto level = [n](int primary, int secondary) {
        return static_cast<GifByteType>((n >> primary & 1) * 0xAA + (n >> secondary & 1) * 0x55);
    };
    return {level(2, 5), level(1, 4), level(0, 3)};
}

// The file is the screen at 4:3 with square pixels: 1400 x 1050, three rows for each raster
// row, file column x the raster column x * 640 / 1400.
constexpr int WIDTH = 1400;
constexpr int HEIGHT = 1050;

// The colour number of every pixel of the file for a screen, looked up by hand.
std::vector<std::uint8_t> colours(const Screen& s) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) out.push_back(s.palette[s.at(x * 640 / WIDTH, y / 3)]);
    return out;
}

// A writer that keeps the file's bytes in `out`.
GifCapture::Writer into(std::string& out) {
    return [&out](std::string_view bytes) {
        out.append(bytes);
        return true;
    };
}

std::string capture(const std::vector<std::pair<Screen, int>>& pictures, int end) {
    std::string out;
    GifCapture gif(into(out));
    for (const auto& [screen, at] : pictures) gif.add(screen, milliseconds(at));
    EXPECT_EQ(gif.finish(milliseconds(end)), "");
    return out;
}

Screen withBox(Screen s, int x0, int y0, int x1, int y1, Attribute a) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) s.at(x, y) = a;
    return s;
}

}  // namespace

TEST(GifCapture, OnePictureIsOneWholeFrameInTheEgaPalette) {
    Screen s = withBox(Screen{}, 10, 20, 300, 200, 9);
    s.palette[0] = 14;
    DecodedGif d = decodeGif(capture({{s, 1000}}, 3500));
    // Square pixels: no aspect byte, which browsers would ignore anyway.
    EXPECT_EQ(d.width, WIDTH);
    EXPECT_EQ(d.height, HEIGHT);
    EXPECT_EQ(d.aspect, 0);
    EXPECT_TRUE(d.loops);
    ASSERT_EQ(d.palette.size(), 64u);
    for (int n = 0; n < 64; ++n) {
        EXPECT_EQ(d.palette[n].Red, egaColour(n).Red) << n;
        EXPECT_EQ(d.palette[n].Green, egaColour(n).Green) << n;
        EXPECT_EQ(d.palette[n].Blue, egaColour(n).Blue) << n;
    }
    ASSERT_EQ(d.frames.size(), 1u);
    EXPECT_EQ(d.frames[0].width, WIDTH);
    EXPECT_EQ(d.frames[0].height, HEIGHT);
    EXPECT_EQ(d.frames[0].delay, 250);
    EXPECT_EQ(d.frames[0].shown, colours(s));
}

// Each raster pixel is a block of three rows and two or three columns, none blended: the
// file's columns for raster columns 0..15 repeat every 35.
TEST(GifCapture, EveryRasterPixelIsThreeRowsAndTwoOrThreeColumnsOfItsColour) {
    Screen s;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) s.at(x, y) = static_cast<Attribute>((x + y) % 2 ? 15 : 0);
    const DecodedGif d = decodeGif(capture({{s, 0}}, 100));
    ASSERT_EQ(d.frames.size(), 1u);
    const std::vector<std::uint8_t>& shown = d.frames[0].shown;
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(WIDTH) * HEIGHT);
    // Along a row, runs of one colour: each raster pixel's width in the file.
    std::vector<int> widths;
    for (int x = 0, run = 1; x < WIDTH; ++x, ++run)
        if (x + 1 == WIDTH || shown[static_cast<std::size_t>(x) + 1] != shown[static_cast<std::size_t>(x)]) {
            widths.push_back(run);
            run = 0;
        }
    ASSERT_EQ(widths.size(), 640u);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        EXPECT_TRUE(widths[i] == 2 || widths[i] == 3) << "raster column " << i << ": " << widths[i];
        if (i >= 16) {
            EXPECT_EQ(widths[i], widths[i - 16]) << i;
        }
    }
    for (int y = 0; y < HEIGHT; ++y)
        EXPECT_EQ(shown[static_cast<std::size_t>(y) * WIDTH], (y / 3) % 2 ? s.palette[15] : s.palette[0])
            << y;
}

TEST(GifCapture, LaterFramesAreTheRectangleThatChanged) {
    const Screen first = withBox(Screen{}, 0, 0, 639, 99, 9);
    const Screen second = withBox(first, 100, 150, 119, 160, 12);
    Screen third = second;
    third.palette[12] = 4;  // the box changes colour, nothing else
    DecodedGif d = decodeGif(capture({{first, 0}, {second, 200}, {third, 450}}, 700));
    ASSERT_EQ(d.frames.size(), 3u);
    EXPECT_EQ(d.frames[0].delay, 20);
    EXPECT_EQ(d.frames[1].delay, 25);
    EXPECT_EQ(d.frames[2].delay, 25);
    // Raster columns 100..119 are file columns 219..262, rows 150..160 are rows 450..482.
    for (const GifFrame* f : {&d.frames[1], &d.frames[2]}) {
        EXPECT_EQ(f->left, 219);
        EXPECT_EQ(f->top, 450);
        EXPECT_EQ(f->width, 44);
        EXPECT_EQ(f->height, 33);
    }
    EXPECT_EQ(d.frames[0].shown, colours(first));
    EXPECT_EQ(d.frames[1].shown, colours(second));
    EXPECT_EQ(d.frames[2].shown, colours(third));
}

TEST(GifCapture, APictureThatLooksTheSameOnlyStandsLonger) {
    const Screen first = withBox(Screen{}, 0, 0, 10, 10, 3);
    Screen same = first;
    same.palette[5] = 3;
    same = withBox(same, 0, 0, 10, 10, 5);  // another attribute, the same colour
    const Screen changed = withBox(first, 50, 50, 60, 60, 7);
    DecodedGif d = decodeGif(capture({{first, 0}, {first, 100}, {same, 300}, {changed, 900}}, 1000));
    ASSERT_EQ(d.frames.size(), 2u);
    EXPECT_EQ(d.frames[0].delay, 90);
    EXPECT_EQ(d.frames[1].delay, 10);
    EXPECT_EQ(d.frames[1].shown, colours(changed));
}

TEST(GifCapture, APictureShownForNoTimeIsFoldedIntoTheNext) {
    const Screen a = withBox(Screen{}, 0, 0, 10, 10, 1);
    const Screen b = withBox(a, 20, 20, 30, 30, 2);  // stands 3 ms: not a hundredth
    const Screen c = withBox(b, 40, 40, 50, 50, 4);
    DecodedGif d = decodeGif(capture({{a, 0}, {b, 500}, {c, 503}}, 1503));
    ASSERT_EQ(d.frames.size(), 2u);
    EXPECT_EQ(d.frames[0].delay, 50);
    EXPECT_EQ(d.frames[1].delay, 100);
    // The frame after the short one holds its change too.
    EXPECT_EQ(d.frames[1].shown, colours(c));
    // Raster columns 20..50, file columns 44..111.
    EXPECT_EQ(d.frames[1].left, 44);
    EXPECT_EQ(d.frames[1].width, 68);
}

TEST(GifCapture, APictureStandingLongerThanOneFrameCanSayIsSplit) {
    const Screen a = withBox(Screen{}, 0, 0, 10, 10, 1);
    const Screen b = withBox(a, 20, 20, 30, 30, 2);
    // 1,000 s: 100,000 hundredths, more than the 65,535 of one frame.
    DecodedGif d = decodeGif(capture({{a, 0}, {b, 1'000'000}}, 1'001'000));
    ASSERT_EQ(d.frames.size(), 3u);
    EXPECT_EQ(d.frames[0].delay + d.frames[1].delay, 100000);
    EXPECT_EQ(d.frames[1].shown, colours(a));
    EXPECT_EQ(d.frames[2].delay, 100);
    EXPECT_EQ(d.frames[2].shown, colours(b));
}

TEST(GifCapture, TheSamePicturesAndTimesGiveTheSameBytes) {
    const Screen a = withBox(Screen{}, 0, 0, 639, 175, 9);
    const Screen b = withBox(a, 200, 100, 400, 300, 10);
    const std::string once = capture({{a, 0}, {b, 250}}, 500);
    EXPECT_EQ(capture({{a, 0}, {b, 250}}, 500), once);
    EXPECT_NE(capture({{a, 0}, {b, 260}}, 500), once);
    EXPECT_EQ(once.substr(0, 6), "GIF89a");
}

TEST(GifCapture, NothingShownOrAWriteThatFailsIsSaid) {
    std::string out;
    GifCapture empty(into(out));
    EXPECT_NE(empty.finish(milliseconds(100)), "");
    GifCapture failing([](std::string_view) { return false; });
    failing.add(Screen{}, milliseconds(0));
    EXPECT_NE(failing.finish(milliseconds(100)), "");
    // Every byte taken, but what was held back could not be put through at the end.
    std::string taken;
    GifCapture unflushed([&taken](std::string_view bytes) {
        taken.append(bytes);
        return !bytes.empty();
    });
    unflushed.add(Screen{}, milliseconds(0));
    EXPECT_NE(unflushed.finish(milliseconds(100)), "");
    EXPECT_EQ(taken.substr(0, 6), "GIF89a");
}

#endif  // VORNHAM_CAPTURE
