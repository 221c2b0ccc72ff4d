// The area-averaging scaler.
#include "platform/display/scaler.h"

#include <algorithm>
#include <cstring>

// Destination pixel i covers the source interval [i*S, (i+1)*S) measured in 1/D of a source
// pixel. Shares come from rounding the running total, so they always sum to exactly 256.
AxisTaps coverageTaps(int sourceSize, int destSize) {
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
        for (long j = begin / d; j * d < end; ++j) {
            covered += std::min(end, (j + 1) * d) - std::max(begin, j * d);
            long share = (covered * 256 + s / 2) / s - given;
            given += share;
            if (share > 0)
                axis.taps.push_back({static_cast<std::uint16_t>(j), static_cast<std::uint16_t>(share)});
        }
    }
    axis.first.push_back(static_cast<std::uint32_t>(axis.taps.size()));
    return axis;
}

namespace {

// The weighted sum of pixels, channels two at a time in 16-bit lanes: with the weights
// summing to 256 no lane can overflow.
class Blend {
public:
    void add(std::uint32_t pixel, std::uint32_t weight) {
        redBlue_ += (pixel & 0x00FF00FFu) * weight;
        alphaGreen_ += ((pixel >> 8) & 0x00FF00FFu) * weight;
    }
    std::uint32_t result() const {
        return (((redBlue_ + 0x00800080u) >> 8) & 0x00FF00FFu) | ((alphaGreen_ + 0x00800080u) & 0xFF00FF00u);
    }

private:
    std::uint32_t redBlue_ = 0;
    std::uint32_t alphaGreen_ = 0;
};

std::uint32_t blendTaps(const AxisTaps& axis, int i, const std::uint32_t* line) {
    const std::uint32_t from = axis.first[static_cast<std::size_t>(i)];
    const std::uint32_t to = axis.first[static_cast<std::size_t>(i) + 1];
    if (to - from == 1) return line[axis.taps[from].source];
    Blend blend;
    for (std::uint32_t t = from; t < to; ++t) blend.add(line[axis.taps[t].source], axis.taps[t].weight);
    return blend.result();
}

// Two pixels mixed, `weight` 256ths of the second: what Blend gives for the same two taps.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    Blend blend;
    blend.add(a, 256 - weight);
    blend.add(b, weight);
    return blend.result();
}

// Two rows mixed byte by byte, which is Blend's arithmetic one channel at a time (each
// channel's sum fits 16 bits, so the compiler can work on many channels at once).
// Blocks of a fixed size, copied in and out of local arrays, let the compiler use its vector
// instructions: it need not allow for a loop's remainder or for the rows overlapping.
void mixRows(const std::uint32_t* first, const std::uint32_t* second, std::uint32_t weight,
             std::uint32_t* out, std::size_t width) {
    constexpr std::size_t BLOCK = 64;
    const auto* a = reinterpret_cast<const std::uint8_t*>(first);
    const auto* b = reinterpret_cast<const std::uint8_t*>(second);
    auto* o = reinterpret_cast<std::uint8_t*>(out);
    const auto wa = static_cast<std::uint16_t>(256 - weight);
    const auto wb = static_cast<std::uint16_t>(weight);
    auto one = [wa, wb](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(static_cast<std::uint16_t>(x * wa + y * wb + 128) >> 8);
    };
    const std::size_t bytes = width * 4;
    std::size_t i = 0;
    for (; i + BLOCK <= bytes; i += BLOCK) {
        std::uint8_t x[BLOCK], y[BLOCK], z[BLOCK];
        std::memcpy(x, a + i, BLOCK);
        std::memcpy(y, b + i, BLOCK);
        for (std::size_t j = 0; j < BLOCK; ++j) z[j] = one(x[j], y[j]);
        std::memcpy(o + i, z, BLOCK);
    }
    for (; i < bytes; ++i) o[i] = one(a[i], b[i]);
}

// `count` words of one colour, sixteen at a time through a block the compiler fills with its
// vector instructions (a plain fill loop of words it writes one at a time).
void fillWords(std::uint32_t* out, std::size_t count, std::uint32_t colour) {
    constexpr std::size_t BLOCK = 16;
    std::uint32_t block[BLOCK];
    for (std::uint32_t& word : block) word = colour;
    for (; count >= BLOCK; count -= BLOCK, out += BLOCK) std::memcpy(out, block, sizeof block);
    for (std::size_t i = 0; i < count; ++i) out[i] = colour;
}

// An axis whose every destination pixel covers at most two neighbouring source pixels (any
// enlargement) as one pair each: the first source pixel and the share of the next.
std::vector<FrameScaler::Pair> pairsOf(const AxisTaps& axis, int sourceSize) {
    std::vector<FrameScaler::Pair> pairs;
    for (std::size_t i = 0; i + 1 < axis.first.size(); ++i) {
        const std::uint32_t from = axis.first[i];
        const std::uint32_t count = axis.first[i + 1] - from;
        const AxisTaps::Tap& tap = axis.taps[from];
        if (count > 2 || (count == 2 && axis.taps[from + 1].source != tap.source + 1)) return {};
        const std::uint16_t next = count == 2 ? axis.taps[from + 1].weight : 0;
        pairs.push_back(
            {tap.source, static_cast<std::uint16_t>(std::min<int>(tap.source + 1, sourceSize - 1)), next});
    }
    return pairs;
}

}  // namespace

FrameScaler::FrameScaler(int sourceWidth, int sourceHeight)
    : sourceWidth_(sourceWidth), sourceHeight_(sourceHeight) {}

void FrameScaler::resize(int destWidth, int destHeight) {
    if (destWidth == destWidth_ && destHeight == destHeight_) return;
    destWidth_ = destWidth;
    destHeight_ = destHeight;
    columns_ = coverageTaps(sourceWidth_, destWidth);
    rows_ = coverageTaps(sourceHeight_, destHeight);
    columnPairs_ = pairsOf(columns_, sourceWidth_);
    columnStart_.assign(static_cast<std::size_t>(sourceWidth_) + 1,
                        static_cast<std::uint32_t>(columnPairs_.size()));
    for (std::size_t x = columnPairs_.size(); x-- > 0;)
        columnStart_[columnPairs_[x].first] = static_cast<std::uint32_t>(x);
    for (std::size_t i = columnStart_.size() - 1; i-- > 0;)
        columnStart_[i] = std::min(columnStart_[i], columnStart_[i + 1]);
    widened_.assign(static_cast<std::size_t>(destWidth) * sourceHeight_, 0);
}

// Each source row widened to the destination width, then each destination row a copy of one
// widened row or a blend of several. Enlarging, the usual case, takes pairs: a pixel mix
// across, a row mix down.
void FrameScaler::scale(const std::uint32_t* source, std::uint32_t* dest, std::size_t destPitch,
                        int destWidth, int destHeight) {
    if (destWidth <= 0 || destHeight <= 0) return;
    resize(destWidth, destHeight);
    const auto width = static_cast<std::size_t>(destWidth);
    for (int y = 0; y < sourceHeight_; ++y)
        widen(source + static_cast<std::size_t>(y) * sourceWidth_,
              widened_.data() + static_cast<std::size_t>(y) * width);
    for (int y = 0; y < destHeight; ++y) {
        std::uint32_t* out = dest + static_cast<std::size_t>(y) * destPitch;
        const std::uint32_t from = rows_.first[static_cast<std::size_t>(y)];
        const std::uint32_t to = rows_.first[static_cast<std::size_t>(y) + 1];
        const std::uint32_t* first = widened_.data() + rows_.taps[from].source * width;
        if (to - from == 1) {
            std::memcpy(out, first, width * sizeof(std::uint32_t));
        } else if (to - from == 2 && rows_.taps[from + 1].source == rows_.taps[from].source + 1) {
            mixRows(first, first + width, rows_.taps[from + 1].weight, out, width);
        } else {
            blendRows(from, to, out);
        }
    }
}

// Enlarging, a source row is walked run by run: the destination pixels that lie inside a run
// of one colour are that colour (a mix of a colour with itself is the colour), and only those
// straddling the run's last pixel and the next are mixed.
void FrameScaler::widen(const std::uint32_t* in, std::uint32_t* out) const {
    if (columnPairs_.empty()) {
        for (int x = 0; x < destWidth_; ++x) out[x] = blendTaps(columns_, x, in);
        return;
    }
    for (int s = 0; s < sourceWidth_;) {
        const std::uint32_t colour = in[s];
        int last = s;
        while (last + 1 < sourceWidth_ && in[last + 1] == colour) ++last;
        const std::uint32_t from = columnStart_[static_cast<std::size_t>(s)];
        fillWords(out + from, columnStart_[static_cast<std::size_t>(last)] - from, colour);
        for (std::uint32_t x = columnStart_[static_cast<std::size_t>(last)];
             x < columnStart_[static_cast<std::size_t>(last) + 1]; ++x) {
            const Pair& p = columnPairs_[x];
            out[x] = mix(colour, in[p.second], p.weight);
        }
        s = last + 1;
    }
}

// A destination row covering more than two source rows (shrinking): the widened rows summed
// with their shares, pixel by pixel.
void FrameScaler::blendRows(std::uint32_t from, std::uint32_t to, std::uint32_t* out) {
    const auto width = static_cast<std::size_t>(destWidth_);
    for (std::size_t x = 0; x < width; ++x) {
        Blend blend;
        for (std::uint32_t t = from; t < to; ++t)
            blend.add(widened_[rows_.taps[t].source * width + x], rows_.taps[t].weight);
        out[x] = blend.result();
    }
}
