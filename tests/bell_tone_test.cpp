// The bell's beep: 200 ms of an 800 Hz square wave at full level but for a millisecond's ramp
// at each end, at whatever rate the sound device plays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "case_name.h"
#include "platform/display/bell_tone.h"

namespace {

struct ToneCase {
    std::string name;
    int rate;
};

class BellTone : public ::testing::TestWithParam<ToneCase> {};

TEST_P(BellTone, IsTwoHundredMillisecondsOfAnEightHundredHertzSquare) {
    const int rate = GetParam().rate;
    const std::vector<std::int16_t> wave = bellTone(rate);
    ASSERT_EQ(static_cast<int>(wave.size()), rate / 5);
    const int ramp = rate / 1000;
    EXPECT_EQ(wave.front(), 0);
    EXPECT_EQ(wave.back(), 0);
    // Past the ramps every sample is at full level, high for the first half of each period.
    for (int i = ramp; i < static_cast<int>(wave.size()) - ramp; ++i) {
        const double phase = static_cast<double>(i) * 800 / rate;
        const bool high = phase - static_cast<int>(phase) < 0.5;
        ASSERT_EQ(wave[static_cast<std::size_t>(i)], high ? 6000 : -6000) << "sample " << i;
    }
    // The ramp rises steadily.
    for (int i = 1; i <= ramp; ++i)
        ASSERT_GE(std::abs(wave[static_cast<std::size_t>(i)]),
                  std::abs(wave[static_cast<std::size_t>(i - 1)]));
}

INSTANTIATE_TEST_SUITE_P(Rates, BellTone,
                         ::testing::Values(ToneCase{"Telephone8000", 8000}, ToneCase{"Cd44100", 44100},
                                           ToneCase{"Studio48000", 48000}),
                         CaseName());

}  // namespace
