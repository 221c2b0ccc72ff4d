// The window's game controllers, through SDL's game-controller API: opened when plugged in
// (SDL reports the ones present at the start the same way), closed when pulled out. Each
// pad's state is kept from its own events, so that a press and release between two looks at
// the events still counts, and the shared pad mapping (platform/gamepad.h) turns it into keys,
// a held direction repeating like a held key.
#pragma once

#include <SDL2/SDL.h>

#include <chrono>
#include <map>
#include <optional>
#include <vector>

#include "platform/gamepad.h"
#include "platform/platform.h"

class GamePads {
public:
    using Clock = std::chrono::steady_clock;

    GamePads() = default;
    GamePads(const GamePads&) = delete;
    GamePads& operator=(const GamePads&) = delete;
    // Closes the controllers still open.
    ~GamePads();

    enum class Change { none, plugged, unplugged, sampled };
    // Takes a controller event: a controller plugged in or pulled out, or the keys of a pad
    // whose buttons or stick moved appended to `keys`. Other events are none of its business.
    Change handle(const SDL_Event& event, Clock::time_point now, std::vector<KeyEvent>& keys);
    // The repeats due by `now` of the directions held.
    void settle(Clock::time_point now, std::vector<KeyEvent>& keys);
    // When settle next has a repeat to give, if a direction is held.
    std::optional<Clock::time_point> deadline() const;
    // Forgets what is held (the window lost the focus, and with it the pads' events).
    void reset();
    int open() const { return static_cast<int>(pads_.size()); }

private:
    struct Pad {
        SDL_GameController* controller;
        PadState state;  // as the events so far leave it
        PadKeys keys;
    };

    std::map<SDL_JoystickID, Pad> pads_;
};
