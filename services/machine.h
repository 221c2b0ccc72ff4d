// One run of the game: the screen, the random generator, the fault number, the start-up notes,
// the host and whoever is told of the screens. Every service and game procedure takes it
// explicitly; nothing mutable is global, so a test makes a fresh Machine per case and many
// runs share a process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/contract/narrator.h"
#include "platform/contract/platform.h"
#include "services/screen.h"

inline constexpr std::uint32_t RANDOM_INITIAL_STATE = 0x050000;

// A horizontal run of painted pixels and the direction in which the next row is examined.
struct SpanEntry {
    std::int16_t left = 0;
    std::int16_t y = 0;
    std::int16_t length = 0;
    bool up = false;
};

// Entries the flood fill's queue can hold. A room frame needs at most five; the bound is
// there so that a pathological picture ends with "Out of memory" instead of growing without
// limit.
inline constexpr std::size_t SPAN_QUEUE_CAPACITY = 16384;

struct Machine {
    explicit Machine(Platform& host) : platform(host) {}
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Platform& platform;
    // Told of every change of a screen, for a player who does not see it; none by default,
    // and then nothing is reported.
    Narrator* narrator = nullptr;
    Screen screen;
    // The 24-bit generator state; only reseedRandom and nextRandom change it.
    std::uint32_t randomState = RANDOM_INITIAL_STATE;
    // 0 until a fault or a break ends the run.
    std::uint16_t faultNumber = 0;
    // Noted at start-up from the platform; steer pollKey, readLine and the key prompt.
    StreamFacts streams;
    // A line read from redirected standard input ended with CR: an LF that comes next is the
    // rest of that line end, not an empty line.
    bool inputLineEndedWithReturn = false;
    // The flood fill's queue: obtained (cleared) at the start of each fill, never larger than
    // spanQueueCapacity entries. The storage is kept between fills so a frame allocates
    // nothing. Tests lower the capacity to reach the overflow.
    std::size_t spanQueueCapacity = SPAN_QUEUE_CAPACITY;
    std::vector<SpanEntry> spanQueue;
};
