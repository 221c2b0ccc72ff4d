// Game pads as keys: presses of bound buttons, and a held direction's repeats.
#include "platform/input/gamepad.h"

#include <cmath>

namespace {

bool isDirection(PadButton b) {
    return b == PadButton::dpadUp || b == PadButton::dpadDown || b == PadButton::dpadLeft ||
           b == PadButton::dpadRight;
}

std::size_t indexOf(PadButton b) { return static_cast<std::size_t>(b); }

// The stick holds one direction at most, along its longer axis, so that a stick pushed a
// little off straight does not also turn.
std::optional<PadButton> stickDirection(const PadState& state,
                                        const std::array<bool, PAD_BUTTON_COUNT>& held) {
    const float x = std::isnan(state.stickX) ? 0 : state.stickX;
    const float y = std::isnan(state.stickY) ? 0 : state.stickY;
    const bool across = std::fabs(x) >= std::fabs(y);
    const float along = across ? x : y;
    const PadButton direction = across ? (along < 0 ? PadButton::dpadLeft : PadButton::dpadRight)
                                       : (along < 0 ? PadButton::dpadUp : PadButton::dpadDown);
    const float threshold = held[indexOf(direction)] ? STICK_RELEASE : STICK_PRESS;
    if (std::fabs(along) < threshold) return std::nullopt;
    return direction;
}

}  // namespace

void PadKeys::update(const PadState& state, Clock::time_point now, std::vector<KeyEvent>& out) {
    std::array<bool, PAD_BUTTON_COUNT> held = state.held;
    if (std::optional<PadButton> stick = stickDirection(state, held_)) held[indexOf(*stick)] = true;
    for (const PadBinding& binding : PAD_BINDINGS) {
        const std::size_t i = indexOf(binding.button);
        if (held[i] && !held_[i]) {
            if (std::optional<KeyEvent> key = keyEventFor(binding.key, {})) out.push_back(*key);
            if (isDirection(binding.button)) {
                repeating_ = binding.button;
                nextRepeat_ = now + REPEAT_DELAY;
            }
        }
        if (!held[i] && repeating_ == binding.button) {
            repeating_.reset();
            nextRepeat_.reset();
        }
    }
    held_ = held;
    if (!repeating_ || now < *nextRepeat_) return;
    for (const PadBinding& binding : PAD_BINDINGS)
        if (binding.button == *repeating_)
            if (std::optional<KeyEvent> key = keyEventFor(binding.key, {})) out.push_back(*key);
    // A late call gives one repeat, not a burst of the ones it missed, as a keyboard does.
    *nextRepeat_ += REPEAT_INTERVAL;
    if (*nextRepeat_ <= now) nextRepeat_ = now + REPEAT_INTERVAL;
}

void PadKeys::reset() {
    held_ = {};
    repeating_.reset();
    nextRepeat_.reset();
}
