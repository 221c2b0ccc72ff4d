// Game pads as keys: each bound button's key, the stick's dead zone and hysteresis, and the
// repeat of a held direction, against timelines written out by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "case_name.h"
#include "pad_keys.h"
#include "platform/input/gamepad.h"

namespace {

using namespace std::chrono_literals;
using Clock = PadKeys::Clock;

// Only this button is down and everything else is at its default, so going from one `pressed`
// sample to another also lets go of the earlier button.
PadState pressed(PadButton b) {
    PadState s;
    s[b] = true;
    return s;
}

// Positive x is to the right and positive y is down, so y = -0.9 is a push up.
PadState stick(float x, float y) {
    PadState s;
    s.stickX = x;
    s.stickY = y;
    return s;
}

// One reading of the whole pad, `at` counted from the start of the timeline. An empty `keys` is a
// check too: the sample must give nothing.
struct Sample {
    Clock::duration at;
    PadState state;
    std::vector<KeyEvent> keys;  // what this sample gives
};

struct Timeline {
    std::string name;
    std::vector<Sample> samples;
};

class PadTimeline : public testing::TestWithParam<Timeline> {};

TEST_P(PadTimeline, GivesTheKeysOfEachSample) {
    // One PadKeys lives through the whole timeline, because what a sample gives depends on what
    // was held before it and since when.
    PadKeys pad;
    // Time comes only from the samples, counted from the clock's epoch, so seconds of holding take
    // no waiting.
    const Clock::time_point start{};
    for (const Sample& sample : GetParam().samples) {
        // A new list for each sample, so that a key given too early or too late fails at its own
        // time.
        std::vector<KeyEvent> out;
        pad.update(sample.state, start + sample.at, out);
        EXPECT_EQ(out, sample.keys) << "at " << std::chrono::duration<double, std::milli>(sample.at).count()
                                    << " ms";
    }
}

// The repeat times pin the limits: a direction held from 0 ms repeats at 500, not 499, then at
// 592, not 591, and at 684, 92 ms apart. After a late sample the next repeat counts from that
// sample: 2000 gives one key and 2092 the next. A new direction at 400 repeats at 900, so 600
// gives nothing though the first press is then over 500 ms old. For the stick, 0.45 does not
// press, 0.55 does, 0.4 still holds and 0.3 lets go. At (0.8, 0.6) both axes are past halfway, yet
// only the longer one gives a key.
INSTANTIATE_TEST_SUITE_P(
    Pad, PadTimeline,
    testing::Values(
        Timeline{"EachBoundButtonGivesItsKeyOnce",
                 {{0ms, pressed(PadButton::south), {SPACE}},
                  {10ms, pressed(PadButton::south), {}},
                  {900ms, pressed(PadButton::south), {}},
                  {1000ms, {}, {}},
                  {1010ms, pressed(PadButton::east), {ENTER}},
                  {1020ms, pressed(PadButton::start), {ENTER}},
                  {1030ms, pressed(PadButton::north), {BRIEFCASE}},
                  {1040ms, pressed(PadButton::back), {EXIT}},
                  {1050ms, pressed(PadButton::west), {}},
                  {1060ms, pressed(PadButton::dpadDown), {DOWN}},
                  {1070ms, pressed(PadButton::dpadLeft), {LEFT}},
                  {1080ms, pressed(PadButton::dpadRight), {RIGHT}}}},
        Timeline{"HeldDirectionRepeatsAfterHalfASecondThenElevenTimesASecond",
                 {{0ms, pressed(PadButton::dpadUp), {UP}},
                  {499ms, pressed(PadButton::dpadUp), {}},
                  {500ms, pressed(PadButton::dpadUp), {UP}},
                  {591ms, pressed(PadButton::dpadUp), {}},
                  {592ms, pressed(PadButton::dpadUp), {UP}},
                  {684ms, pressed(PadButton::dpadUp), {UP}},
                  {700ms, {}, {}},
                  {1500ms, {}, {}}}},
        Timeline{"LateSampleGivesOneRepeatNotABurst",
                 {{0ms, pressed(PadButton::dpadLeft), {LEFT}},
                  {2000ms, pressed(PadButton::dpadLeft), {LEFT}},
                  {2050ms, pressed(PadButton::dpadLeft), {}},
                  {2092ms, pressed(PadButton::dpadLeft), {LEFT}}}},
        Timeline{"HeldButtonsOtherThanDirectionsNeverRepeat",
                 {{0ms, pressed(PadButton::south), {SPACE}}, {3000ms, pressed(PadButton::south), {}}}},
        Timeline{"NewDirectionRestartsTheDelay",
                 {{0ms, pressed(PadButton::dpadUp), {UP}},
                  {400ms, pressed(PadButton::dpadRight), {RIGHT}},
                  {600ms, pressed(PadButton::dpadRight), {}},
                  {900ms, pressed(PadButton::dpadRight), {RIGHT}}}},
        Timeline{"StickPressesPastHalfwayAndLetsGoUnderAThird",
                 {{0ms, stick(0.45f, 0), {}},
                  {10ms, stick(0.55f, 0), {RIGHT}},
                  {20ms, stick(0.4f, 0), {}},
                  {30ms, stick(0.3f, 0), {}},
                  {40ms, stick(0.45f, 0), {}},
                  {50ms, stick(0, -0.9f), {UP}},
                  {60ms, stick(0, 0.9f), {DOWN}},
                  {70ms, stick(-2.0f, 0), {LEFT}}}},
        Timeline{"StickHoldsOnlyItsLongerAxis",
                 {{0ms, stick(0.8f, 0.6f), {RIGHT}}, {10ms, stick(0.6f, 0.8f), {DOWN}}}},
        Timeline{"StickAndDpadTogetherAreOnePress",
                 {{0ms, stick(0, -1), {UP}},
                  {10ms,
                   [] {
    // Stick and d-pad both point up here. The press begun by the stick at 0 ms goes on through
    // this sample and the next, where the d-pad alone holds it, so neither gives a key. Only after
    // the empty sample at 30 ms does up count as new.
    PadState s = stick(0, -1);
    s[PadButton::dpadUp] = true;
    return s;
                   }(),
                   {}},
                  {20ms, pressed(PadButton::dpadUp), {}},
                  {30ms, {}, {}},
                  {40ms, pressed(PadButton::dpadUp), {UP}}}},
        Timeline{"StickThatIsNotANumberIsCentred", {{0ms, stick(std::nanf(""), std::nanf("")), {}}}}),
    CaseName{});

// The deadline tells a caller when to update again even if the pad does not change. It is empty
// while no direction is held.
TEST(Pad, DeadlineIsTheNextRepeatWhileADirectionIsHeld) {
    PadKeys pad;
    std::vector<KeyEvent> out;
    const Clock::time_point start{};
    EXPECT_FALSE(pad.deadline());
    pad.update(pressed(PadButton::dpadUp), start, out);
    EXPECT_EQ(pad.deadline(), start + REPEAT_DELAY);
    // A sample exactly at the deadline counts as due, so the deadline moves on by one interval.
    pad.update(pressed(PadButton::dpadUp), start + REPEAT_DELAY, out);
    EXPECT_EQ(pad.deadline(), start + REPEAT_DELAY + REPEAT_INTERVAL);
    // By 1 s the next repeat is overdue, but letting go leaves no deadline behind.
    pad.update({}, start + 1s, out);
    EXPECT_FALSE(pad.deadline());
}

// Without the reset, the second sample would be the same button still held and would give nothing,
// as in the timelines above.
TEST(Pad, ResetForgetsWhatWasHeld) {
    PadKeys pad;
    std::vector<KeyEvent> out;
    pad.update(pressed(PadButton::south), Clock::time_point{}, out);
    pad.reset();
    // Drops the key of the first press, so that the comparison sees only what comes after the
    // reset.
    out.clear();
    pad.update(pressed(PadButton::south), Clock::time_point{} + 10ms, out);
    EXPECT_EQ(out, std::vector<KeyEvent>{SPACE});
    // The button is down but is not a direction, so no repeat is due.
    EXPECT_FALSE(pad.deadline());
}

}  // namespace
