// The clock, the generator and its reseeding, the conversions and randomBelow, checked against
// known readings, states and draws.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "case_name.h"
#include "machine_fixture.h"
#include "services/numbers.h"
#include "test_platforms.h"

namespace {

// A machine whose clock stands at one reading.
struct ClockMachine : ScriptedMachine {
    explicit ClockMachine(TimeOfDay at) : ScriptedMachine("", at) {}
};

std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }

// ---- clock

struct ClockCase {
    const char* name;
    TimeOfDay at;
    std::uint32_t bits;  // of the single delivered
};

class ClockReadings : public testing::TestWithParam<ClockCase> {};

TEST_P(ClockReadings, DeliverTheSingleNearestToTheHundredths) {
    ClockMachine t{GetParam().at};
    EXPECT_EQ(bitsOf(clockSeconds(t.m)), GetParam().bits);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ClockReadings,
    testing::Values(ClockCase{"Midnight", {0, 0, 0, 0}, bitsOf(0.0f)},
                    ClockCase{"FiveHundredthsAfterMidnight", {0, 0, 0, 5}, 0x3D4CCCCD},  // 0.0500000007
                    ClockCase{"Noon", {12, 0, 0, 0}, bitsOf(43200.0f)},
                    ClockCase{"At12_34_56_78", {12, 34, 56, 78}, bitsOf(45296.78125f)},
                    // Past 65536 s a single cannot hold every hundredth.
                    ClockCase{"LastHundredthOfTheDay", {23, 59, 59, 99}, bitsOf(86399.9921875f)}),
    CaseName{});

// A host whose clock the test sets between readings; nothing else of it is used.
class SettableClock final : public NullPlatform {
public:
    TimeOfDay now;
    TimeOfDay timeOfDay() override { return now; }
};

// Every reading of a day, against its single neighbours: a single times 100 is exact in a
// double, so the distances compared here are exact too.
TEST(Clock, EveryReadingOfTheDayGivesTheNearestSingle) {
    SettableClock clock;
    Machine m{clock};
    int failures = 0;
    for (int h = 0; h < 24; ++h)
        for (int mi = 0; mi < 60; ++mi)
            for (int s = 0; s < 60; ++s)
                for (int c = 0; c < 100; ++c) {
                    clock.now = {h, mi, s, c};
                    float got = clockSeconds(m);
                    double exact = ((h * 60 + mi) * 60 + s) * 100 + c;
                    auto distance = [&](float f) { return std::abs(double{f} * 100 - exact); };
                    bool nearest = distance(got) <= distance(std::nextafter(got, 1e9f)) &&
                                   distance(got) <= distance(std::nextafter(got, -1e9f));
                    if (!nearest && ++failures <= 5) ADD_FAILURE() << h << ":" << mi << ":" << s << "." << c;
                }
}

// ---- reseeding

TEST(Reseed, TakesTheMiddleAndHighBytesFromTheTopWordsOfTheSeed) {
    ClockMachine t{{0, 0, 0, 0}};
    // 43200.0 is 0x40E5'1800'0000'0000: w3 0x40E5 XOR w2 0x1800 is 0x58E5.
    t.m.randomState = 0x8CEFC3;
    reseedRandom(t.m, 43200.0);
    EXPECT_EQ(t.m.randomState, 0x58E5C3u);
}

TEST(Reseed, ZeroKeepsOnlyTheLowByte) {
    ClockMachine t{{0, 0, 0, 0}};
    t.m.randomState = 0x8CEFC3;
    reseedRandom(t.m, 0.0);
    EXPECT_EQ(t.m.randomState, 0x0000C3u);
}

TEST(Reseed, IgnoresTheLowWordsOfTheSeed) {
    ClockMachine t{{0, 0, 0, 0}};
    // The next double above 43200 differs in w0; the next single above it, widened, in w1.
    for (double seed : {std::nextafter(43200.0, 1e9), static_cast<double>(std::nextafter(43200.0f, 1e9f))}) {
        t.m.randomState = 0x8CEFC3;
        reseedRandom(t.m, seed);
        EXPECT_EQ(t.m.randomState, 0x58E5C3u) << seed;
    }
}

// ---- the generator

TEST(NextRandom, FirstValuesFromTheInitialState) {
    ClockMachine t{{0, 0, 0, 0}};
    ASSERT_EQ(t.m.randomState, RANDOM_INITIAL_STATE);
    struct Step {
        float value;
        std::uint32_t state;
    };
    for (Step s : {Step{0.7055475115776062f, 0xB49EC3}, Step{0.5334240198135376f, 0x888E7A},
                   Step{0.5795186161994934f, 0x945B55}}) {
        EXPECT_EQ(nextRandom(t.m), s.value);
        EXPECT_EQ(t.m.randomState, s.state);
    }
}

TEST(NextRandom, ValueIsTheStateOverTwoToThe24th) {
    ClockMachine t{{0, 0, 0, 0}};
    for (std::uint32_t before : {0u, 0x51EB85u, 0xFFFFFFu, 0x123456u}) {
        t.m.randomState = before;
        float r = nextRandom(t.m);
        EXPECT_EQ(double{r} * 16777216.0, static_cast<double>(t.m.randomState));
        EXPECT_LT(r, 1.0f);
    }
}

TEST(NextRandom, LowByteFollowsItsOwnCycleWhateverTheUpperBytes) {
    const std::uint32_t expected[] = {0, 195, 122, 85, 196, 119, 94, 169};
    for (std::uint32_t upper : {0x000000u, 0x58E500u, 0xFFFF00u}) {
        ClockMachine t{{0, 0, 0, 0}};
        t.m.randomState = upper;
        for (std::uint32_t low : expected) {
            EXPECT_EQ(t.m.randomState & 0xFF, low) << std::hex << upper;
            nextRandom(t.m);
        }
    }
}

// One pass over the whole period visits every state once. On the way, count the states whose
// product with n floors differently when formed in single precision than exactly: those are
// the states where randomBelow needs its double product.
TEST(NextRandom, FullPeriodAndTheStatesWhereASingleProductWouldGoWrong) {
    ClockMachine t{{0, 0, 0, 0}};
    const int ns[] = {150, 10, 12, 15};
    int wrong[4] = {};
    std::uint32_t start = t.m.randomState;
    std::uint32_t steps = 0;
    do {
        float r = nextRandom(t.m);
        ++steps;
        for (int i = 0; i < 4; ++i) {
            volatile float single = r * static_cast<float>(ns[i]);
            wrong[i] += std::floor(single) != std::floor(double{r} * ns[i]);
        }
    } while (t.m.randomState != start && steps <= RANDOM_MODULUS);
    EXPECT_EQ(steps, RANDOM_MODULUS);
    EXPECT_EQ(wrong[0], 53);
    EXPECT_EQ(wrong[1], 2);
    EXPECT_EQ(wrong[2], 3);
    EXPECT_EQ(wrong[3], 0);
}

// ---- randomBelow

TEST(RandomBelow, FirstFourDrawsAtNoon) {
    ClockMachine t{{12, 0, 0, 0}};
    struct Draw {
        std::int16_t n, k;
        std::uint32_t stateAfter;
        std::int16_t result;
    };
    for (Draw d : {Draw{150, 1, 0x8CEFC3, 83}, Draw{10, 1, 0x77B97A, 5}, Draw{15, 1, 0x3F5655, 4},
                   Draw{150, 1, 0xA482C4, 97}}) {
        EXPECT_EQ(randomBelow(t.m, d.n, d.k), d.result);
        EXPECT_EQ(t.m.randomState, d.stateAfter);
    }
}

// The same four draws taken apart: the reseed, the step and the value of each.
TEST(RandomBelow, NoonDrawsStepByStep) {
    ClockMachine t{{12, 0, 0, 0}};
    struct Step {
        std::uint32_t reseeded;
        std::uint32_t stepped;
        float value;
    };
    for (Step s :
         {Step{0x58E500, 0x8CEFC3, 0.5505334734916687f}, Step{0x58E5C3, 0x77B97A, 0.4676738977432251f},
          Step{0x58E57A, 0x3F5655, 0.2474110722541809f}, Step{0x58E555, 0xA482C4, 0.642620325088501f}}) {
        reseedRandom(t.m, clockSeconds(t.m));
        EXPECT_EQ(t.m.randomState, s.reseeded);
        EXPECT_EQ(nextRandom(t.m), s.value);
        EXPECT_EQ(t.m.randomState, s.stepped);
    }
}

// 00:08:24.18 reseeds with 0xC29E; with low byte 0x6A the step lands on 0x51EB85, whose value
// 0.32 (a little under) times 150 is 47.9999989...: a single product would say 48.0 and give 49.
TEST(RandomBelow, FormsTheProductExactly) {
    ClockMachine t{{0, 8, 24, 18}};
    t.m.randomState = 0x6A;
    EXPECT_EQ(randomBelow(t.m, 150, 1), 48);
    EXPECT_EQ(t.m.randomState, 0x51EB85u);
}

// ---- conversions

struct FloorCase {
    const char* name;
    double x;
    double floor;
};

class Floors : public testing::TestWithParam<FloorCase> {};

TEST_P(Floors, RoundTowardMinusInfinity) { EXPECT_EQ(floorValue(GetParam().x), GetParam().floor); }

INSTANTIATE_TEST_SUITE_P(Numbers, Floors,
                         testing::Values(FloorCase{"PositiveFraction", 3.7, 3},
                                         FloorCase{"NegativeFraction", -0.25, -1},
                                         FloorCase{"SlopeOfCornerMinus20", -340.0 / 7, -49},
                                         FloorCase{"SlopeOfCorner110IsWhole", -210.0 / 7, -30},
                                         FloorCase{"SlopeOfCorner430", 110.0 / 7, 15},
                                         FloorCase{"NegativeWhole", -30, -30},
                                         FloorCase{"BeyondSixteenBits", 1e12 + 0.5, 1e12}),
                         CaseName{});

struct RoundCase {
    const char* name;
    double x;
    std::int16_t nearest;
};

class Roundings : public testing::TestWithParam<RoundCase> {};

TEST_P(Roundings, GoToTheNearestWithTiesToEven) {
    EXPECT_EQ(roundToInteger(GetParam().x), GetParam().nearest);
}

INSTANTIATE_TEST_SUITE_P(Numbers, Roundings,
                         testing::Values(RoundCase{"TieHalfDownToZero", 0.5, 0},
                                         RoundCase{"TieOneAndAHalfUpToTwo", 1.5, 2},
                                         RoundCase{"TieTwoAndAHalfDownToTwo", 2.5, 2},
                                         RoundCase{"TieMinusThreeAndAHalfToMinusFour", -3.5, -4},
                                         RoundCase{"TieMinusTwoAndAHalfToMinusTwo", -2.5, -2},
                                         RoundCase{"TieMinusHalfToZero", -0.5, 0},
                                         RoundCase{"JustBelowAHalfToZero", 0.49999999999999994, 0},
                                         RoundCase{"TwoPointSixUp", 2.6, 3},
                                         RoundCase{"MinusTwoPointSixDown", -2.6, -3},
                                         RoundCase{"TopWithAFraction", 32767.4, 32767},
                                         RoundCase{"TieAtTheBottomToEven", -32768.5, -32768},
                                         RoundCase{"BottomWithAFraction", -32768.4, -32768},
                                         RoundCase{"TieBelowTheTopToEven", 32766.5, 32766}),
                         CaseName{});

struct OverflowCase {
    const char* name;
    double x;
};

class RoundingOverflows : public testing::TestWithParam<OverflowCase> {};

TEST_P(RoundingOverflows, RaiseFaultSix) {
    EXPECT_EQ(faultOf([&] { roundToInteger(GetParam().x); }), FAULT_OVERFLOW);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, RoundingOverflows,
    testing::Values(OverflowCase{"TieAboveTheTop", 32767.5},  // its even neighbour is 32768
                    OverflowCase{"OneAboveTheTop", 32768.0}, OverflowCase{"BelowTheBottom", -32768.6},
                    OverflowCase{"OneBelowTheBottom", -32769.0}, OverflowCase{"Huge", 1e300},
                    OverflowCase{"Infinity", std::numeric_limits<double>::infinity()},
                    OverflowCase{"MinusInfinity", -std::numeric_limits<double>::infinity()},
                    OverflowCase{"NotANumber", std::numeric_limits<double>::quiet_NaN()}),
    CaseName{});

TEST(Conversions, IntegerToRealIsExact) {
    for (std::int16_t i : {std::int16_t{-32768}, std::int16_t{-1}, std::int16_t{0}, std::int16_t{32767}})
        EXPECT_EQ(roundToInteger(integerToReal(i)), i);
}

// The corridor's slope: the floor of the corner's offset from the middle over 7.
TEST(Conversions, SlopeOfTheCorridorCorners) {
    struct Slope {
        std::int16_t cornerX;
        std::int16_t slope;
    };
    for (Slope s : {Slope{-20, -49}, Slope{110, -30}, Slope{160, -23}, Slope{220, -15}, Slope{320, 0},
                    Slope{430, 15}, Slope{480, 22}, Slope{540, 31}}) {
        std::int16_t v = static_cast<std::int16_t>(s.cornerX - 320);
        EXPECT_EQ(roundToInteger(floorValue(integerToReal(v) / 7)), s.slope) << s.cornerX;
    }
}

}  // namespace
