// The window's game controllers.
#include "platform/sdl/game_pads.h"

#include <array>

namespace {

// SDL's buttons by their place on the pad: A is the bottom one, B the right, X the left, Y
// the top.
constexpr std::array<std::pair<SDL_GameControllerButton, PadButton>, PAD_BUTTON_COUNT> BUTTONS = {{
    {SDL_CONTROLLER_BUTTON_A, PadButton::south},
    {SDL_CONTROLLER_BUTTON_B, PadButton::east},
    {SDL_CONTROLLER_BUTTON_X, PadButton::west},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::north},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::back},
    {SDL_CONTROLLER_BUTTON_START, PadButton::start},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::dpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::dpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::dpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::dpadRight},
}};

}  // namespace

// The map holds bare pointers, so erasing an entry closes nothing; each controller is closed
// explicitly here or on removal.
GamePads::~GamePads() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
}

// Pads are keyed by instance id. A controller event for a pad that is not in the map still returns
// true: it is consumed, but `input` hears nothing.
bool GamePads::handle(const SDL_Event& event, WindowInput& input) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // `which` is a device index here; the events after it name the instance.
            SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
            // A controller that fails to open gets no entry, so its later events are ignored.
            if (!controller) return true;
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            if (!pads_.emplace(id, Pad{controller, {}}).second) {
                // Already open: SDL counts the second open, so close it again.
                SDL_GameControllerClose(controller);
                // The first entry keeps its state, and `input` is not told of the same pad twice.
                return true;
            }
            input.padPlugged(id);
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto pad = pads_.find(event.cdevice.which);
            if (pad == pads_.end()) return true;
            SDL_GameControllerClose(pad->second.controller);
            // Erasing ends the iterator's life, so the id passed on below comes from the event.
            pads_.erase(pad);
            input.padUnplugged(event.cdevice.which);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto pad = pads_.find(event.cbutton.which);
            if (pad == pads_.end()) return true;
            // A button outside the table changes nothing in the state, though the pad is still
            // reported below.
            for (const auto& [sdl, button] : BUTTONS)
                if (sdl == event.cbutton.button)
                    pad->second.state[button] = event.cbutton.state == SDL_PRESSED;
            input.padMoved(pad->first, pad->second.state);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto pad = pads_.find(event.caxis.which);
            if (pad == pads_.end()) return true;
            // SDL's axis runs from -32768 to 32767, so full right or down is exactly 1.0, while
            // the other extreme falls a hair below -1.0.
            const float value = static_cast<float>(event.caxis.value) / 32767.0f;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad->second.state.stickX = value;
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad->second.state.stickY = value;
            else return true;
            // The whole state goes along, so moving one axis keeps the other axis and the held
            // buttons as last reported.
            input.padMoved(pad->first, pad->second.state);
            return true;
        }
        default: return false;
    }
}

// The controllers stay open and keep their entries. `input` is not told here, and a stick still
// held over reads as centred until its next motion event.
void GamePads::reset() {
    for (auto& [id, pad] : pads_) pad.state = {};
}
