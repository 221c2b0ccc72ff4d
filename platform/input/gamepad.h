// Game pads as keys, written once for the window's game controllers and the page's game pads:
// which key each button stands for, and a held direction repeating like a held key.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/contract/platform.h"
#include "platform/input/keymap.h"

// The buttons by their place on a pad of the common layout (the labels differ between makers:
// south is A on one pad and a cross on another). SDL's game controllers and the browser's
// "standard" gamepad mapping both name these places.
enum class PadButton : std::uint8_t {
    south,
    east,
    west,
    north,
    back,
    start,
    dpadUp,
    dpadDown,
    dpadLeft,
    dpadRight,
};
inline constexpr std::size_t PAD_BUTTON_COUNT = 10;

// A pad as sampled at one moment: the buttons held, and the left stick, each axis -1..1 with
// negative values left and up. Values outside -1..1 count as the nearest end.
struct PadState {
    std::array<bool, PAD_BUTTON_COUNT> held{};
    float stickX = 0;
    float stickY = 0;

    bool& operator[](PadButton b) { return held[static_cast<std::size_t>(b)]; }
    bool operator[](PadButton b) const { return held[static_cast<std::size_t>(b)]; }
};

struct PadBinding {
    PadButton button;
    PcKey key;
};

// The buttons that mean a key; the others mean nothing. The D-pad gives the arrows; the
// bottom button confirms (Space selects in the briefcase), the right one and Start answer the
// intro's prompt with Enter, the top one opens the briefcase and Back ends the game.
inline constexpr std::array<PadBinding, 9> PAD_BINDINGS = {{
    {PadButton::dpadUp, PcKey::up},
    {PadButton::dpadDown, PcKey::down},
    {PadButton::dpadLeft, PcKey::left},
    {PadButton::dpadRight, PcKey::right},
    {PadButton::south, PcKey::space},
    {PadButton::east, PcKey::enter},
    {PadButton::start, PcKey::enter},
    {PadButton::north, PcKey::b},
    {PadButton::back, PcKey::x},
}};

// One line saying what the buttons do, for a player who has just picked up a pad.
inline constexpr std::string_view PAD_HINT =
    "Pad: D-pad or stick to move, A select (Space), B or Start Enter, Y briefcase, Back exit";

// Past this far from the centre the stick holds a direction; it lets go only when back under
// STICK_RELEASE, so a stick resting near the edge does not chatter.
inline constexpr float STICK_PRESS = 0.5f;
inline constexpr float STICK_RELEASE = 0.35f;
// A held direction repeats as a PC keyboard's held key does: after half a second, then about
// eleven times a second.
inline constexpr std::chrono::milliseconds REPEAT_DELAY{500};
inline constexpr std::chrono::microseconds REPEAT_INTERVAL{91743};

// Turns pad states, sampled whenever the host reports a change (or at deadline()), into key
// events: one per press of a bound button, and for a held direction, repeats.
class PadKeys {
public:
    using Clock = std::chrono::steady_clock;

    // Appends the key events of the pad as it is at `now`.
    void update(const PadState& state, Clock::time_point now, std::vector<KeyEvent>& out);
    // When update must be called again for a repeat, if a direction is held.
    std::optional<Clock::time_point> deadline() const { return nextRepeat_; }
    // Forgets what was held (the pad went away, the window lost the focus).
    void reset();

private:
    std::array<bool, PAD_BUTTON_COUNT> held_{};  // the stick's direction included
    std::optional<PadButton> repeating_;
    std::optional<Clock::time_point> nextRepeat_;
};
