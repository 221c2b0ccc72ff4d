// The Windows window's game controllers, through XInput: its four slots read whenever the
// window looks at its messages and at deadline() (XInput sends no messages), each pad's state
// turned into keys by the shared pad mapping (platform/gamepad.h), a held direction repeating
// like a held key. XInput is loaded when the pads are made, so the program imports nothing
// that Windows might lack; with no XInput there are simply no pads.
#pragma once

#include "platform/host/windows_api.h"

#include <xinput.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "platform/contract/platform.h"
#include "platform/input/gamepad.h"

class XInputPads {
public:
    using Clock = std::chrono::steady_clock;
    // As XInputGetState: fills `state` for a slot 0..3 and returns ERROR_SUCCESS when a pad is
    // there, anything else when none is.
    using GetState = std::function<DWORD(DWORD slot, XINPUT_STATE& state)>;

    // A pad's buttons and stick are read this often while one is plugged in.
    static constexpr std::chrono::milliseconds SAMPLE_INTERVAL{16};
    // An empty slot is looked at this often: asking XInput about one is slow.
    static constexpr std::chrono::seconds SCAN_INTERVAL{2};

    // The system's pads: XInputGetState of xinput1_4.dll (Windows 8 and later), else of
    // xinput9_1_0.dll (Windows 7), from the system folder only.
    XInputPads();
    // Pads read through `getState` in place of XInput; an empty function means no XInput.
    explicit XInputPads(GetState getState);
    XInputPads(const XInputPads&) = delete;
    XInputPads& operator=(const XInputPads&) = delete;

    // Reads the pads as they are at `now` and appends their keys: a press of each bound
    // button, and the repeats due by `now` of a held direction. A slot looked at less than
    // SAMPLE_INTERVAL (SCAN_INTERVAL when empty) ago is not read again, so the window may call
    // this at every message. A pad pulled out lets go of what it held; one plugged in with a
    // button down presses it. Call it only while the window has the focus.
    void poll(Clock::time_point now, std::vector<KeyEvent>& keys);
    // When poll next has something to read or a repeat to give: before the first poll (and
    // after a reset) the clock's first moment, that is at once; with no pad plugged in, the
    // next look at the empty slots; none without XInput.
    std::optional<Clock::time_point> deadline() const;
    // Forgets what is held (the window lost the focus): a button still down at the next poll
    // counts as pressed again.
    void reset();
    // How many pads the last polls found.
    int connected() const;

private:
    struct Slot {
        bool connected = false;
        std::optional<Clock::time_point> nextRead;  // none: read at the next poll
        PadState state;
        PadKeys keys;
    };

    GetState getState_;
    std::array<Slot, XUSER_MAX_COUNT> slots_;
};

// A pad's state in XInput's terms as the shared mapping takes it: its buttons by their place,
// and the left stick with up negative, as on the screen.
PadState padStateOf(const XINPUT_GAMEPAD& pad);
