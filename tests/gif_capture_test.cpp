// The animated GIF of --capture, read back with giflib's decoder: the palette of the 64 EGA
// colours, each frame the rectangle that changed, the pictures as they were shown when the
// frames are laid one over the other, and the times they stood.
#include <gtest/gtest.h>
#include <gif_lib.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gif_capture.h"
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

struct Frame {
    int left, top, width, height;
    int delay;  // hundredths
    std::vector<std::uint8_t> shown;  // the whole picture after this frame, colour numbers
};

struct Decoded {
    int width = 0, height = 0;
    int aspect = 0;
    std::vector<GifColorType> palette;
    bool loops = false;
    std::vector<Frame> frames;
};

struct Reader {
    const std::string& bytes;
    std::size_t at = 0;
};

int readBytes(GifFileType* gif, GifByteType* into, int count) {
    auto* r = static_cast<Reader*>(gif->UserData);
    const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(count), r->bytes.size() - r->at));
    std::memcpy(into, r->bytes.data() + r->at, static_cast<std::size_t>(n));
    r->at += static_cast<std::size_t>(n);
    return n;
}

Decoded decode(const std::string& bytes) {
    Decoded d;
    Reader reader{bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, readBytes, &error);
    EXPECT_TRUE(gif) << GifErrorString(error);
    if (!gif) return d;
    EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    d.width = gif->SWidth;
    d.height = gif->SHeight;
    d.aspect = gif->AspectByte;
    if (gif->SColorMap)
        d.palette.assign(gif->SColorMap->Colors, gif->SColorMap->Colors + gif->SColorMap->ColorCount);
    // The decoder files the extensions before the first frame with that frame.
    if (gif->ImageCount > 0) {
        const SavedImage& first = gif->SavedImages[0];
        for (int e = 0; e + 1 < first.ExtensionBlockCount; ++e) {
            const ExtensionBlock& b = first.ExtensionBlocks[e];
            const ExtensionBlock& count = first.ExtensionBlocks[e + 1];
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && count.ByteCount == 3 &&
                count.Bytes[0] == 1 && count.Bytes[1] == 0 && count.Bytes[2] == 0)
                d.loops = true;
        }
    }
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(d.width) * d.height, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& desc = image.ImageDesc;
        EXPECT_EQ(desc.ColorMap, nullptr) << "frame " << i << " has a palette of its own";
        GraphicsControlBlock control{};
        EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR);
        EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
        for (int y = 0; y < desc.Height; ++y)
            for (int x = 0; x < desc.Width; ++x)
                canvas[static_cast<std::size_t>(desc.Top + y) * d.width + desc.Left + x] =
                    image.RasterBits[y * desc.Width + x];
        d.frames.push_back({desc.Left, desc.Top, desc.Width, desc.Height, control.DelayTime, canvas});
    }
    DGifCloseFile(gif, &error);
    return d;
}

// The colour number of every pixel of a screen, looked up by hand.
std::vector<std::uint8_t> colours(const Screen& s) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) out.push_back(s.palette[s.at(x, y)]);
    return out;
}

std::string capture(const std::vector<std::pair<Screen, int>>& pictures, int end) {
    std::ostringstream out;
    GifCapture gif(out);
    for (const auto& [screen, at] : pictures) gif.add(screen, milliseconds(at));
    EXPECT_EQ(gif.finish(milliseconds(end)), "");
    return out.str();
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
    Decoded d = decode(capture({{s, 1000}}, 3500));
    EXPECT_EQ(d.width, 640);
    EXPECT_EQ(d.height, 350);
    EXPECT_EQ(d.aspect, GifCapture::ASPECT_BYTE);
    EXPECT_TRUE(d.loops);
    ASSERT_EQ(d.palette.size(), 64u);
    for (int n = 0; n < 64; ++n) {
        EXPECT_EQ(d.palette[n].Red, egaColour(n).Red) << n;
        EXPECT_EQ(d.palette[n].Green, egaColour(n).Green) << n;
        EXPECT_EQ(d.palette[n].Blue, egaColour(n).Blue) << n;
    }
    ASSERT_EQ(d.frames.size(), 1u);
    EXPECT_EQ(d.frames[0].width, 640);
    EXPECT_EQ(d.frames[0].height, 350);
    EXPECT_EQ(d.frames[0].delay, 250);
    EXPECT_EQ(d.frames[0].shown, colours(s));
}

TEST(GifCapture, LaterFramesAreTheRectangleThatChanged) {
    const Screen first = withBox(Screen{}, 0, 0, 639, 99, 9);
    const Screen second = withBox(first, 100, 150, 119, 160, 12);
    Screen third = second;
    third.palette[12] = 4;  // the box changes colour, nothing else
    Decoded d = decode(capture({{first, 0}, {second, 200}, {third, 450}}, 700));
    ASSERT_EQ(d.frames.size(), 3u);
    EXPECT_EQ(d.frames[0].delay, 20);
    EXPECT_EQ(d.frames[1].delay, 25);
    EXPECT_EQ(d.frames[2].delay, 25);
    for (const Frame* f : {&d.frames[1], &d.frames[2]}) {
        EXPECT_EQ(f->left, 100);
        EXPECT_EQ(f->top, 150);
        EXPECT_EQ(f->width, 20);
        EXPECT_EQ(f->height, 11);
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
    Decoded d = decode(capture({{first, 0}, {first, 100}, {same, 300}, {changed, 900}}, 1000));
    ASSERT_EQ(d.frames.size(), 2u);
    EXPECT_EQ(d.frames[0].delay, 90);
    EXPECT_EQ(d.frames[1].delay, 10);
    EXPECT_EQ(d.frames[1].shown, colours(changed));
}

TEST(GifCapture, APictureShownForNoTimeIsFoldedIntoTheNext) {
    const Screen a = withBox(Screen{}, 0, 0, 10, 10, 1);
    const Screen b = withBox(a, 20, 20, 30, 30, 2);    // stands 3 ms: not a hundredth
    const Screen c = withBox(b, 40, 40, 50, 50, 4);
    Decoded d = decode(capture({{a, 0}, {b, 500}, {c, 503}}, 1503));
    ASSERT_EQ(d.frames.size(), 2u);
    EXPECT_EQ(d.frames[0].delay, 50);
    EXPECT_EQ(d.frames[1].delay, 100);
    // The frame after the short one holds its change too.
    EXPECT_EQ(d.frames[1].shown, colours(c));
    EXPECT_EQ(d.frames[1].left, 20);
    EXPECT_EQ(d.frames[1].width, 31);
}

TEST(GifCapture, APictureStandingLongerThanOneFrameCanSayIsSplit) {
    const Screen a = withBox(Screen{}, 0, 0, 10, 10, 1);
    const Screen b = withBox(a, 20, 20, 30, 30, 2);
    // 1,000 s: 100,000 hundredths, more than the 65,535 of one frame.
    Decoded d = decode(capture({{a, 0}, {b, 1'000'000}}, 1'001'000));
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

TEST(GifCapture, NothingShownOrAStreamThatFailsIsSaid) {
    std::ostringstream out;
    GifCapture empty(out);
    EXPECT_NE(empty.finish(milliseconds(100)), "");
    std::ostringstream broken;
    broken.setstate(std::ios::badbit);
    GifCapture failing(broken);
    failing.add(Screen{}, milliseconds(0));
    EXPECT_NE(failing.finish(milliseconds(100)), "");
}
