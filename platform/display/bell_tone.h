// The bell's sound for every back end that can play one: a short square-wave beep like the PC
// speaker's, as 16-bit mono samples.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int BELL_TONE_MS = 200;

// The beep at `rate` samples a second (rate > 0). The first and last millisecond ramp so that
// the start and end do not click louder than the tone.
std::vector<std::int16_t> bellTone(int rate);
