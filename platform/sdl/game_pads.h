// The window's game controllers, through SDL's game-controller API: opened when plugged in
// (SDL reports the ones present at the start the same way), closed when pulled out. Each
// pad's state is kept from its own events, so that a press and release between two looks at
// the events still counts, and told to the window core, which turns it into keys.
#pragma once

#include <SDL2/SDL.h>

#include <map>

#include "platform/gamepad.h"
#include "platform/window_core.h"

class GamePads {
public:
    GamePads() = default;
    GamePads(const GamePads&) = delete;
    GamePads& operator=(const GamePads&) = delete;
    // Closes the controllers still open.
    ~GamePads();

    // Takes a controller event, telling `input` of a pad plugged in or pulled out, or of one
    // whose buttons or stick moved. False for the events of anything else.
    bool handle(const SDL_Event& event, WindowInput& input);
    // Forgets what is held (the window lost the focus, and with it the pads' events).
    void reset();
    int open() const { return static_cast<int>(pads_.size()); }

private:
    struct Pad {
        SDL_GameController* controller;
        PadState state;  // as the events so far leave it
    };

    std::map<SDL_JoystickID, Pad> pads_;
};
