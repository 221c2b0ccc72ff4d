// Fitting the frame into an area: the 4:3 letterbox of a window, and the whole-number pre-scale
// beside the 4:3 box.
#include <gtest/gtest.h>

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
        {640, 480, {0, 0, 640, 480}, 1, 1},          // the box is just one frame wide
        {1280, 768, {128, 0, 1024, 768}, 1, 2},      // a laptop window below the status line
        {2560, 1536, {256, 0, 2048, 1536}, 3, 4},    // the same at two device pixels a pixel
        {1920, 1080, {240, 0, 1440, 1080}, 2, 3},
        {1279, 1400, {0, 220, 1279, 959}, 1, 2},     // one pixel short of twice across
        {1280, 1400, {0, 220, 1280, 960}, 2, 2},
        {390, 300, {0, 3, 390, 293}, 1, 1},          // smaller than the frame: shrunk smoothly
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
