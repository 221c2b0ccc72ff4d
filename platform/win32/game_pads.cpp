// The Windows window's game controllers, through XInput.
#include "platform/win32/game_pads.h"

#include <algorithm>
#include <utility>

namespace {

using Clock = XInputPads::Clock;

// XInput's buttons by their place on the pad: A is the bottom one, B the right, X the left, Y
// the top.
constexpr std::array<std::pair<WORD, PadButton>, PAD_BUTTON_COUNT> BUTTONS = {{
    {XINPUT_GAMEPAD_A, PadButton::south},
    {XINPUT_GAMEPAD_B, PadButton::east},
    {XINPUT_GAMEPAD_X, PadButton::west},
    {XINPUT_GAMEPAD_Y, PadButton::north},
    {XINPUT_GAMEPAD_BACK, PadButton::back},
    {XINPUT_GAMEPAD_START, PadButton::start},
    {XINPUT_GAMEPAD_DPAD_UP, PadButton::dpadUp},
    {XINPUT_GAMEPAD_DPAD_DOWN, PadButton::dpadDown},
    {XINPUT_GAMEPAD_DPAD_LEFT, PadButton::dpadLeft},
    {XINPUT_GAMEPAD_DPAD_RIGHT, PadButton::dpadRight},
}};

constexpr float STICK_END = 32767.0f;

std::optional<Clock::time_point> earlier(std::optional<Clock::time_point> a,
                                         std::optional<Clock::time_point> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

}  // namespace

PadState padStateOf(const XINPUT_GAMEPAD& pad) {
    PadState state;
    for (const auto& [mask, button] : BUTTONS) state[button] = (pad.wButtons & mask) != 0;
    state.stickX = static_cast<float>(pad.sThumbLX) / STICK_END;
    // XInput's stick counts up as positive.
    state.stickY = -static_cast<float>(pad.sThumbLY) / STICK_END;
    return state;
}

XInputPads::XInputPads() {
    // From the system folder only, so that a DLL of that name beside the program is not taken.
    // Never freed: the library may keep threads of its own (Wine's watches for devices), which
    // would run on in code unloaded under them; it stays for the process, as one window does.
    HMODULE library = nullptr;
    for (const wchar_t* name : {L"xinput1_4.dll", L"xinput9_1_0.dll"}) {
        library = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (library) break;
    }
    if (!library) return;
    using Call = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);
    // Through the generic function type, which the compiler takes as a deliberate cast.
    const auto call =
        reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(library, "XInputGetState")));
    if (call) getState_ = [call](DWORD slot, XINPUT_STATE& state) { return call(slot, &state); };
}

XInputPads::XInputPads(GetState getState) : getState_(std::move(getState)) {}


void XInputPads::poll(Clock::time_point now, std::vector<KeyEvent>& keys) {
    if (!getState_) return;
    for (DWORD i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        if (slot.nextRead && now < *slot.nextRead) {
            // Not read yet again, but a held direction's repeat may be due.
            const std::optional<Clock::time_point> due = slot.keys.deadline();
            if (slot.connected && due && now >= *due) slot.keys.update(slot.state, now, keys);
            continue;
        }
        XINPUT_STATE state{};
        if (getState_(i, state) == ERROR_SUCCESS) {
            slot.connected = true;
            slot.state = padStateOf(state.Gamepad);
            slot.keys.update(slot.state, now, keys);
            slot.nextRead = now + SAMPLE_INTERVAL;
        } else {
            if (slot.connected) {
                slot.connected = false;
                slot.state = {};
                slot.keys.reset();
            }
            slot.nextRead = now + SCAN_INTERVAL;
        }
    }
}

std::optional<Clock::time_point> XInputPads::deadline() const {
    if (!getState_) return std::nullopt;
    std::optional<Clock::time_point> when;
    for (const Slot& slot : slots_) {
        // A slot never read is due at once: the clock's first moment.
        when = earlier(when, slot.nextRead.value_or(Clock::time_point{}));
        if (slot.connected) when = earlier(when, slot.keys.deadline());
    }
    return when;
}

void XInputPads::reset() {
    for (Slot& slot : slots_) {
        slot.state = {};
        slot.keys.reset();
        slot.nextRead.reset();
    }
}

int XInputPads::connected() const {
    return static_cast<int>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.connected; }));
}
