// Clock, random numbers and numeric conversion, to the bit: the clock and the generator give
// IEEE singles, every other real is a double, and a real becomes a 16-bit integer by rounding
// to nearest with ties to even.
#pragma once

#include <cstdint>
#include <source_location>

#include "services/machine.h"

inline constexpr std::uint32_t RANDOM_MULTIPLIER = 0xFD43FD;  // 16598013
inline constexpr std::uint32_t RANDOM_INCREMENT = 0xC39EC3;   // 12820163
inline constexpr std::uint32_t RANDOM_MODULUS = 0x1000000;    // 2 to the 24th

// Seconds since midnight to the hundredth, as the single nearest to hundredths / 100.
float clockSeconds(Machine& m);

// randomState keeps its low byte; its middle and high bytes become w2 XOR w3 of the seed's
// 64-bit pattern (w0..w3 the 16-bit words, least significant first).
void reseedRandom(Machine& m, double seed);

// Steps the 24-bit state and delivers state / 2^24 exactly (0 <= value < 1).
float nextRandom(Machine& m);

double integerToReal(std::int16_t i);
// Toward minus infinity.
double floorValue(double x);
// Nearest, ties to even; fault 6 outside -32768..32767 and for infinities and NaN.
std::int16_t roundToInteger(double x, std::source_location site = std::source_location::current());

// Reseeds from the clock, then floor(nextRandom * n) + k with the product formed exactly:
// k..k+n-1. n and k positive.
std::int16_t randomBelow(Machine& m, std::int16_t n, std::int16_t k,
                         std::source_location site = std::source_location::current());
