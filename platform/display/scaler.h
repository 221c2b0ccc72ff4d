// Scaling the 640 x 350 frame into the window's 4:3 letterbox (platform/fit.h), keeping the
// pixels crisp at any size. Each window pixel takes the average of the frame pixels it covers
// (what the whole-number pre-scale followed by smooth scaling tends to), so a window pixel
// inside a frame pixel shows its colour exactly and only the pixels on a boundary are blended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/display/fit.h"

// For one axis, the source pixels each destination pixel covers and their shares in 256ths.
struct AxisTaps {
    struct Tap {
        std::uint16_t source = 0;
        std::uint16_t weight = 0;  // 1..256; the taps of one destination pixel sum to 256
    };
    std::vector<Tap> taps;
    std::vector<std::uint32_t> first;  // destination i uses taps[first[i] .. first[i + 1])
};

AxisTaps coverageTaps(int sourceSize, int destSize);

class FrameScaler {
public:
    // A destination pixel covering source pixels `first` and `second` (its neighbour, or
    // itself at the far edge), `weight` 256ths of it from the second.
    struct Pair {
        std::uint16_t first = 0;
        std::uint16_t second = 0;
        std::uint16_t weight = 0;
    };

    FrameScaler(int sourceWidth, int sourceHeight);

    // Scales `source` (sourceWidth x sourceHeight 0xAARRGGBB words, row-major) into a
    // destWidth x destHeight block of `dest`, whose rows are `destPitch` words apart.
    void scale(const std::uint32_t* source, std::uint32_t* dest, std::size_t destPitch, int destWidth,
               int destHeight);

private:
    void resize(int destWidth, int destHeight);
    void widen(const std::uint32_t* in, std::uint32_t* out) const;
    void blendRows(std::uint32_t from, std::uint32_t to, std::uint32_t* out);

    int sourceWidth_;
    int sourceHeight_;
    int destWidth_ = 0;
    int destHeight_ = 0;
    AxisTaps columns_;
    AxisTaps rows_;
    std::vector<Pair> columnPairs_;  // empty unless every column is a pair
    // With pairs: the first destination column whose pair starts at source column s or later,
    // for s in 0..sourceWidth.
    std::vector<std::uint32_t> columnStart_;
    std::vector<std::uint32_t> widened_;  // every source row scaled to the destination width
};
