// The clock reading in seconds, the 24-bit generator with its reseeding from a real's bit
// pattern, the conversions between reals and 16-bit integers, and randomBelow.
#include "services/numbers.h"

#include <bit>
#include <cmath>

#include "services/faults.h"

float clockSeconds(Machine& m) {
    TimeOfDay t = m.platform.timeOfDay();
    std::int32_t hundredths = ((t.hours * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
    // The double quotient rounded once more to single lands on the single nearest to the exact
    // quotient for every reading of a day; above 65536 s a single no longer holds every
    // hundredth, so late readings come out a little off (23:59:59.99 gives 86399.9921875).
    return static_cast<float>(hundredths / 100.0);
}

void reseedRandom(Machine& m, double seed) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(seed);
    std::uint32_t w2 = (bits >> 32) & 0xFFFF;
    std::uint32_t w3 = bits >> 48;
    // Only the top half of the pattern counts: the sign, the exponent and the high fraction
    // bits. A widened single keeps all but its lowest three fraction bits there.
    std::uint32_t x = w2 ^ w3;
    m.randomState = x * 256 + m.randomState % 256;
}

float nextRandom(Machine& m) {
    // The product needs up to 48 bits.
    std::uint64_t product = std::uint64_t{m.randomState} * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
    m.randomState = static_cast<std::uint32_t>(product % RANDOM_MODULUS);
    // A 24-bit integer scaled by a power of two: exact in a single.
    return static_cast<float>(m.randomState) / static_cast<float>(RANDOM_MODULUS);
}

double integerToReal(std::int16_t i) { return i; }

double floorValue(double x) { return std::floor(x); }

std::int16_t roundToInteger(double x, std::source_location site) {
    // Anything outside this window rounds beyond the 16-bit range; NaN fails the test too.
    if (!(x > -32769.0 && x < 32769.0)) raiseFault(FAULT_OVERFLOW, site);
    // Ties to even, worked out here rather than left to the floating-point rounding mode.
    // x - floor(x) is exact for every double.
    double below = std::floor(x);
    double fraction = x - below;
    auto whole = static_cast<std::int32_t>(below);
    bool up = fraction > 0.5 || (fraction == 0.5 && (whole & 1) != 0);
    std::int32_t nearest = whole + (up ? 1 : 0);
    if (nearest < -32768 || nearest > 32767) raiseFault(FAULT_OVERFLOW, site);
    return static_cast<std::int16_t>(nearest);
}

std::int16_t randomBelow(Machine& m, std::int16_t n, std::int16_t k, std::source_location site) {
    // Reseeding before every draw ties the numbers to the clock: draws within one reading
    // start from the same middle and high bytes and differ only by the low byte that the
    // previous draw left behind.
    reseedRandom(m, static_cast<double>(clockSeconds(m)));
    float r = nextRandom(m);
    // 24 bits of r times 15 bits of n fit a double exactly; a single product could round up
    // to the next integer (state 0x51EB85 with n = 150 would give 49 instead of 48).
    double p = static_cast<double>(r) * integerToReal(n);
    return roundToInteger(floorValue(p) + integerToReal(k), site);
}
