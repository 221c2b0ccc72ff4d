// The bell's sound.
#include "platform/display/bell_tone.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr int TONE_HZ = 800;
constexpr std::int16_t AMPLITUDE = 6000;

}  // namespace

std::vector<std::int16_t> bellTone(int rate) {
    const int samples = rate * BELL_TONE_MS / 1000;
    const int ramp = rate / 1000;
    std::vector<std::int16_t> wave(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        // Counts half-periods, the even ones high: at 8000 samples a second the sign flips every 5
        // samples.
        const bool high = (static_cast<long>(i) * TONE_HZ * 2 / rate) % 2 == 0;
        const int edge = std::min({i, samples - 1 - i, ramp});
        // At 44100 the ramp is 44 samples, so sample 22 has level 3000; below 1000 it is 0 and
        // must not divide.
        const int level = ramp > 0 ? AMPLITUDE * edge / ramp : AMPLITUDE;
        wave[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(high ? level : -level);
    }
    return wave;
}
