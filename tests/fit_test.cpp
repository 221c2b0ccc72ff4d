// Fitting the frame into an area: the 4:3 letterbox of a window, and the whole-number pre-scale
// beside the 4:3 box.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "platform/display/fit.h"

TEST(Letterbox, FillsA4By3AreaAndCentresTheRest) {
    EXPECT_EQ(letterbox(640, 480), (Rect{0, 0, 640, 480}));
    EXPECT_EQ(letterbox(1000, 480), (Rect{180, 0, 640, 480}));
    EXPECT_EQ(letterbox(640, 600), (Rect{0, 60, 640, 480}));
    EXPECT_EQ(letterbox(1920, 1080), (Rect{240, 0, 1440, 1080}));
}

TEST(FitPicture, PreScalesByTheLargestWholeFactorsInsideTheBox) {
    struct Case {
        int width, height;  // the area
        Rect box;
        int across, down;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}, 1, 1},        // the box is just one frame wide
        {1280, 768, {128, 0, 1024, 768}, 1, 2},    // a laptop window below the status line
        {2560, 1536, {256, 0, 2048, 1536}, 3, 4},  // the same at two device pixels a pixel
        {1920, 1080, {240, 0, 1440, 1080}, 2, 3},
        {1279, 1400, {0, 220, 1279, 959}, 1, 2},  // one pixel short of twice across
        {1280, 1400, {0, 220, 1280, 960}, 2, 2},
        {390, 300, {0, 3, 390, 293}, 1, 1},  // smaller than the frame: shrunk smoothly
    };
    for (const Case& c : cases) {
        PictureFit fit = fitPicture(640, 350, c.width, c.height);
        EXPECT_EQ(fit.box, c.box) << c.width << " x " << c.height;
        EXPECT_EQ(fit.across, c.across) << c.width << " x " << c.height;
        EXPECT_EQ(fit.down, c.down) << c.width << " x " << c.height;
    }
}

TEST(FitPicture, AnEmptyAreaHasAnEmptyBoxAndNoEnlargement) {
    for (auto [width, height] : {std::pair{0, 0}, std::pair{0, 600}, std::pair{800, -1}}) {
        PictureFit fit = fitPicture(640, 350, width, height);
        EXPECT_EQ(fit.box, Rect{}) << width << " x " << height;
        EXPECT_EQ(fit.across, 1);
        EXPECT_EQ(fit.down, 1);
    }
}

// The first window, by the usable part of the display (and the frame, where the host knows it):
// the largest whose picture has a whole multiple of 350 rows, at least 700, else 640 x 480.
TEST(OpeningSize, TheLargestWholeMultipleOf350RowsThatFitsTheDisplay) {
    struct Case {
        const char* display;
        Extent usable;
        std::optional<Extent> frame;
        Extent opens;
    };
    const Case cases[] = {
        {"1080p with no panel, the frame not known", {1920, 1080}, std::nullopt, {933, 700}},
        {"1080p with a taskbar and a Windows frame", {1920, 1032}, Extent{16, 39}, {933, 700}},
        {"1080p, a frame small enough for 1050 rows", {1920, 1080}, Extent{2, 24}, {1400, 1050}},
        {"1440p below a panel", {2560, 1400}, std::nullopt, {1400, 1050}},
        {"4K below a panel", {3840, 2120}, std::nullopt, {2333, 1750}},
        {"a portrait 1080 x 1920: as wide as it allows", {1080, 1880}, std::nullopt, {933, 700}},
        {"1024 x 768", {1024, 768}, std::nullopt, {933, 700}},
        {"1366 x 768 with a panel: no room for 700 rows", {1366, 728}, std::nullopt, {640, 480}},
        {"800 x 600", {800, 600}, std::nullopt, {640, 480}},
        {"nothing usable", {0, 0}, std::nullopt, {640, 480}},
    };
    for (const Case& c : cases) {
        const Extent size = openingSize(c.usable, c.frame);
        EXPECT_EQ(size, c.opens) << c.display << ": " << size.width << " x " << size.height;
        if (size == Extent{640, 480}) continue;
        // The picture fills the window, and every row of the raster is as tall as the others.
        const Rect box = letterbox(size.width, size.height);
        EXPECT_EQ(box, (Rect{0, 0, size.width, size.height})) << c.display;
        EXPECT_EQ(box.h % 350, 0) << c.display;
    }
}

TEST(ShapedPicture, IsFourByThreeWithThreeRowsToEachOfTheRasters) {
    EXPECT_EQ(SHAPED_PICTURE.width * 3, SHAPED_PICTURE.height * 4);
    EXPECT_EQ(SHAPED_PICTURE.height, 3 * 350);
}
