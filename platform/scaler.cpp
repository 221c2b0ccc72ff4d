// The area-averaging scaler.
#include "platform/scaler.h"

#include <algorithm>
#include <cstring>

// Destination pixel i covers the source interval [i*S, (i+1)*S) measured in 1/D of a source
// pixel. Shares come from rounding the running total, so they always sum to exactly 256.
AxisTaps coverageTaps(int sourceSize, int destSize) {
    // For 3 source pixels onto 2, pixel 0 covers [0, 3) in halves: source 0 gives 2 of 3, share
    // 171, and source 1 the remaining 85. Pixel 1 mirrors it with 85 and 171.
    AxisTaps axis;
    const long s = sourceSize;
    const long d = destSize;
    axis.first.reserve(static_cast<std::size_t>(destSize) + 1);
    for (long i = 0; i < d; ++i) {
        axis.first.push_back(static_cast<std::uint32_t>(axis.taps.size()));
        const long begin = i * s;
        const long end = begin + s;
        long covered = 0;
        long given = 0;
        // Starts at the source pixel holding the interval's start. The last interval ends at d *
        // s, so j never reaches s.
        for (long j = begin / d; j * d < end; ++j) {
            covered += std::min(end, (j + 1) * d) - std::max(begin, j * d);
            long share = (covered * 256 + s / 2) / s - given;
            given += share;
            // A sliver can round to a share of 0. Dropping it loses nothing, since the shares kept
            // still sum to 256.
            if (share > 0)
                axis.taps.push_back({static_cast<std::uint16_t>(j),
                                     static_cast<std::uint16_t>(share)});
        }
    }
    // One closing entry, so that first[i + 1] also ends the taps of the last pixel.
    axis.first.push_back(static_cast<std::uint32_t>(axis.taps.size()));
    return axis;
}

namespace {

// The weighted sum of pixels, channels two at a time in 16-bit lanes: with the weights
// summing to 256 no lane can overflow.
class Blend {
public:
    // Each lane reaches at most 255 * 256 = 65280, and the rounding half of 128 added later still
    // fits in 16 bits.
    void add(std::uint32_t pixel, std::uint32_t weight) {
        redBlue_ += (pixel & 0x00FF00FFu) * weight;
        alphaGreen_ += ((pixel >> 8) & 0x00FF00FFu) * weight;
    }
    // Dividing by 256 moves red and blue down a byte. Alpha and green were shifted down before
    // weighting, so their quotients already lie in the right bytes and need only the mask.
    std::uint32_t result() const {
        return (((redBlue_ + 0x00800080u) >> 8) & 0x00FF00FFu) |
               ((alphaGreen_ + 0x00800080u) & 0xFF00FF00u);
    }

private:
    std::uint32_t redBlue_ = 0;
    std::uint32_t alphaGreen_ = 0;
};

std::uint32_t blendTaps(const AxisTaps& axis, int i, const std::uint32_t* line,
                        std::size_t stride) {
    const std::uint32_t from = axis.first[static_cast<std::size_t>(i)];
    const std::uint32_t to = axis.first[static_cast<std::size_t>(i) + 1];
    // A lone tap must carry the whole 256, so the pixel is copied unchanged.
    if (to - from == 1) return line[axis.taps[from].source * stride];
    Blend blend;
    for (std::uint32_t t = from; t < to; ++t)
        blend.add(line[axis.taps[t].source * stride], axis.taps[t].weight);
    return blend.result();
}

}  // namespace

FrameScaler::FrameScaler(int sourceWidth, int sourceHeight)
    : sourceWidth_(sourceWidth), sourceHeight_(sourceHeight) {}

void FrameScaler::resize(int destWidth, int destHeight) {
    // The tap tables depend on the sizes alone, so frames of an unchanged size reuse them.
    if (destWidth == destWidth_ && destHeight == destHeight_) return;
    destWidth_ = destWidth;
    destHeight_ = destHeight;
    columns_ = coverageTaps(sourceWidth_, destWidth);
    rows_ = coverageTaps(sourceHeight_, destHeight);
    widened_.assign(static_cast<std::size_t>(destWidth) * sourceHeight_, 0);
}

// destPitch counts pixels, not bytes, and may exceed destWidth; words past the width are left
// untouched.
void FrameScaler::scale(const std::uint32_t* source, std::uint32_t* dest, std::size_t destPitch,
                        int destWidth, int destHeight) {
    if (destWidth <= 0 || destHeight <= 0) return;
    resize(destWidth, destHeight);
    const auto width = static_cast<std::size_t>(destWidth);
    // First pass: every source row is scaled across into widened_, which the second pass then
    // scales down the columns.
    for (int y = 0; y < sourceHeight_; ++y) {
        const std::uint32_t* in = source + static_cast<std::size_t>(y) * sourceWidth_;
        std::uint32_t* out = widened_.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < destWidth; ++x) out[x] = blendTaps(columns_, x, in, 1);
    }
    for (int y = 0; y < destHeight; ++y) {
        std::uint32_t* out = dest + static_cast<std::size_t>(y) * destPitch;
        const std::uint32_t from = rows_.first[static_cast<std::size_t>(y)];
        if (rows_.first[static_cast<std::size_t>(y) + 1] - from == 1) {
            std::memcpy(out, widened_.data() + rows_.taps[from].source * width,
                        width * sizeof(std::uint32_t));
            continue;
        }
        // Starting at column x with a stride of one row makes each tap's source a row number.
        for (int x = 0; x < destWidth; ++x)
            out[x] = blendTaps(rows_, y, widened_.data() + x, width);
    }
}
