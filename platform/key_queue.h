// The keyboard buffer of the back ends that have a keyboard (the window, the page): key events
// in the order pressed, each with the moment it reached the back end, held in a fixed ring so
// that filling it never allocates or blocks.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>

#include "platform/platform.h"

// Sixty-four keys: four times what the PC's own buffer held, ample for typing ahead of a
// slow frame, yet small enough that a stuck key or a flood of events is refused (with the
// bell, as the PC did) instead of queued for minutes.
inline constexpr std::size_t KEY_QUEUE_CAPACITY = 64;

struct QueuedKey {
    KeyEvent key;
    std::chrono::steady_clock::time_point arrived;
};

class KeyQueue {
public:
    // False, and nothing stored, when the queue is full.
    bool push(const QueuedKey& entry);
    std::optional<QueuedKey> pop();
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

private:
    std::array<QueuedKey, KEY_QUEUE_CAPACITY> ring_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

// How long an empty poll waits for the host (Wait::briefly): long enough for the process to
// sleep, short enough that the game's waiting loop goes round several times a second.
inline constexpr std::chrono::milliseconds BRIEF_WAIT{100};
