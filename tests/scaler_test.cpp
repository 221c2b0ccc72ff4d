// Scaling the frame into the window: the coverage taps of one axis, and the scaler's pixels,
// crisp at whole factors, blended at boundaries, averaged when shrinking, and within two of the
// exact area average everywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "pixel_words.h"
#include "platform/display/scaler.h"

TEST(CoverageTaps, SharesOfEveryDestinationPixelSumTo256) {
    for (auto [source, dest] :
         {std::pair{350, 480}, {640, 640}, {350, 1080}, {640, 100}, {350, 351}, {640, 1439}}) {
        AxisTaps axis = coverageTaps(source, dest);
        ASSERT_EQ(axis.first.size(), static_cast<std::size_t>(dest) + 1);
        for (int i = 0; i < dest; ++i) {
            int sum = 0;
            for (auto t = axis.first[i]; t < axis.first[i + 1]; ++t) {
                sum += axis.taps[t].weight;
                EXPECT_LT(axis.taps[t].source, source);
            }
            EXPECT_EQ(sum, 256) << source << " -> " << dest << " at " << i;
        }
    }
}

TEST(CoverageTaps, AnIntegerScaleRepeatsEachPixel) {
    AxisTaps axis = coverageTaps(350, 1050);
    for (int i = 0; i < 1050; ++i) {
        ASSERT_EQ(axis.first[i + 1] - axis.first[i], 1u);
        EXPECT_EQ(axis.taps[axis.first[i]].source, i / 3);
    }
}

TEST(CoverageTaps, EnlargingBlendsOnlyTheTwoPixelsAtABoundary) {
    AxisTaps axis = coverageTaps(350, 480);
    int blended = 0;
    for (int i = 0; i < 480; ++i) {
        auto count = axis.first[i + 1] - axis.first[i];
        ASSERT_LE(count, 2u);
        if (count == 2) {
            ++blended;
            EXPECT_EQ(axis.taps[axis.first[i] + 1].source, axis.taps[axis.first[i]].source + 1);
        }
    }
    // Every window row but those straddling one of the 349 inner boundaries is exact.
    EXPECT_LE(blended, 349);
    EXPECT_GE(480 - blended, 131);
}

TEST(FrameScaler, KeepsPixelsCrispAtTheDefaultWindowSize) {
    // Vertical stripes one pixel wide and horizontal bands three rows high.
    std::vector<std::uint32_t> source(640 * 350);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) source[y * 640 + x] = (y / 3) % 2 ? argb(63) : argb(x % 2 ? 57 : 58);
    FrameScaler scaler(640, 350);
    std::vector<std::uint32_t> dest(640 * 480, 0);
    scaler.scale(source.data(), dest.data(), 640, 640, 480);
    AxisTaps rows = coverageTaps(350, 480);
    for (int y = 0; y < 480; ++y) {
        const bool exact = rows.first[y + 1] - rows.first[y] == 1;
        for (int x = 0; x < 640; ++x) {
            // Widths match, so no column blends into its neighbour.
            if (exact) ASSERT_EQ(dest[y * 640 + x], source[rows.taps[rows.first[y]].source * 640 + x]);
            else ASSERT_EQ(channel(dest[y * 640 + x], 24), 255);
        }
    }
}

TEST(FrameScaler, ABlendedPixelLiesBetweenTheTwoItCovers) {
    std::vector<std::uint32_t> source(640 * 350);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) source[y * 640 + x] = argb(y % 2 ? 63 : 1);
    FrameScaler scaler(640, 350);
    const int width = 1600, height = 1200, pitch = 1700;
    std::vector<std::uint32_t> dest(static_cast<std::size_t>(pitch) * height, 0x12345678);
    scaler.scale(source.data(), dest.data(), pitch, width, height);
    for (int y = 0; y < height; ++y) {
        for (int shift : {0, 8, 16}) {
            int v = channel(dest[y * pitch + 7], shift);
            EXPECT_GE(v, channel(argb(1), shift));
            EXPECT_LE(v, 255);
        }
        // The words beyond the destination width are left alone.
        ASSERT_EQ(dest[y * pitch + width], 0x12345678u);
    }
    // Row 0 of the frame covers the first 3.4 window rows: they show it exactly.
    for (int y = 0; y < 3; ++y) EXPECT_EQ(dest[y * pitch + 100], argb(1));
}

TEST(FrameScaler, ShrinkingAveragesTheCoveredPixels) {
    // Alternate columns of black and white average to mid grey when halved.
    std::vector<std::uint32_t> source(640 * 350);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) source[y * 640 + x] = argb(x % 2 ? 63 : 0);
    FrameScaler scaler(640, 350);
    std::vector<std::uint32_t> dest(320 * 175);
    scaler.scale(source.data(), dest.data(), 320, 320, 175);
    for (std::uint32_t pixel : dest) {
        ASSERT_NEAR(channel(pixel, 16), 128, 1);
        ASSERT_NEAR(channel(pixel, 8), 128, 1);
    }
}

// The exact area average, worked out in real numbers from the pixel boundaries: window pixel
// (i, j) of a W x H window covers source x in [i*640/W, (i+1)*640/W) and likewise down. The
// scaler takes the shares in 256ths and rounds twice (across, then down), so each channel may
// be up to two off.
TEST(FrameScaler, EveryPixelIsTheAverageOfTheAreaItCovers) {
    std::vector<std::uint32_t> source(640 * 350);
    unsigned seed = 12345;
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) {
            seed = seed * 1103515245u + 12345u;
            // Runs of one colour broken now and then, as in the game's pictures.
            const bool keep = x > 0 && (seed >> 16) % 8 != 0;
            source[y * 640 + x] = keep ? source[y * 640 + x - 1]
                                       : argb(static_cast<EgaColor>((seed >> 20) % 64));
        }
    auto covered = [](int i, int from, int to) {
        return std::pair{static_cast<double>(i) * from / to, static_cast<double>(i + 1) * from / to};
    };
    for (auto [width, height] :
         {std::pair{1440, 1080}, {2880, 2160}, {640, 480}, {641, 351}, {320, 175}, {1000, 300}}) {
        FrameScaler scaler(640, 350);
        std::vector<std::uint32_t> dest(static_cast<std::size_t>(width) * height);
        scaler.scale(source.data(), dest.data(), width, width, height);
        int worst = 0;
        for (int j = 0; j < height; j += 7) {
            auto [top, bottom] = covered(j, 350, height);
            for (int i = 0; i < width; i += 3) {
                auto [left, right] = covered(i, 640, width);
                double sum[3] = {};
                for (int y = static_cast<int>(top); y < bottom && y < 350; ++y) {
                    const double dy = std::min<double>(y + 1, bottom) - std::max<double>(y, top);
                    for (int x = static_cast<int>(left); x < right && x < 640; ++x) {
                        const double dx = std::min<double>(x + 1, right) - std::max<double>(x, left);
                        for (int c = 0; c < 3; ++c) sum[c] += dx * dy * channel(source[y * 640 + x], 8 * c);
                    }
                }
                const double area = (right - left) * (bottom - top);
                for (int c = 0; c < 3; ++c) {
                    const double off = std::abs(
                        channel(dest[static_cast<std::size_t>(j) * width + i], 8 * c) - sum[c] / area);
                    worst = std::max(worst, static_cast<int>(std::ceil(off - 1e-9)));
                }
            }
        }
        EXPECT_LE(worst, 2) << width << " x " << height;
    }
}
