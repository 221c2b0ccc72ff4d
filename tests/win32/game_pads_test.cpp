// The Windows window's XInput pads against a stand-in for XInputGetState: each button and the
// stick as keys, a held direction's repeat, pads plugged in and pulled out, how often slots are
// read, and the system's XInput (under Wine: no pads) giving nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "case_name.h"
#include "pad_keys.h"
#include "platform/win32/game_pads.h"

namespace {

using namespace std::chrono_literals;
using Clock = XInputPads::Clock;

// Drives XInputPads with a made-up clock and a StandIn in place of XInputGetState, so that every
// time in the polling tests is exact and no test waits. A test sets the slots of the StandIn,
// polls at an offset from START and compares the keys that this one poll gave. The pads are
// sampled every 16 ms and the empty slots are looked at once per SCAN_INTERVAL; deadline tells
// when the next poll is worth making, for a read or for a repeat, whichever comes first. The last
// test uses the system's own XInput instead.
const Clock::time_point START{10s};

// The sticks and triggers stay at zero, so only the given buttons can make keys.
XINPUT_GAMEPAD buttons(WORD held) {
    XINPUT_GAMEPAD pad{};
    pad.wButtons = held;
    return pad;
}

XINPUT_GAMEPAD stick(SHORT x, SHORT y) {
    XINPUT_GAMEPAD pad{};
    pad.sThumbLX = x;
    pad.sThumbLY = y;
    return pad;
}

// XInput as the tests set it: the pad in each slot (none: an empty slot), and how often each
// slot was asked about.
struct StandIn {
    // Tests change a slot between polls to press, release, plug in or pull out; XInputPads learns
    // of it at its next read of that slot.
    std::array<std::optional<XINPUT_GAMEPAD>, XUSER_MAX_COUNT> pads;
    // Counts the reads of empty slots as well, which is how the scan interval is checked.
    std::array<int, XUSER_MAX_COUNT> reads{};

    // The function refers to this object, so a StandIn must outlive the XInputPads made from it
    // and must not move. The tests declare it first for that reason.
    XInputPads::GetState call() {
        return [this](DWORD slot, XINPUT_STATE& state) -> DWORD {
            // Indexing with at makes a slot number past the last one throw instead of reading
            // beyond the arrays; the plain indexing further down relies on this check.
            ++reads.at(slot);
            if (!pads.at(slot)) return ERROR_DEVICE_NOT_CONNECTED;
            // The packet number differs at each read, so a reader that compares it to spot changes
            // never takes a new state for an old one.
            state.dwPacketNumber = static_cast<DWORD>(reads[slot]);
            state.Gamepad = *pads[slot];
            return ERROR_SUCCESS;
        };
    }
};

// Starts from an empty list each time, so the result holds the keys of this poll alone.
std::vector<KeyEvent> pollAt(XInputPads& pads, Clock::duration after) {
    std::vector<KeyEvent> keys;
    pads.poll(START + after, keys);
    return keys;
}

struct PressCase {
    std::string name;
    XINPUT_GAMEPAD pad;
    std::vector<KeyEvent> keys;
};

class PadPress : public testing::TestWithParam<PressCase> {};

TEST_P(PadPress, GivesTheSharedMappingsKey) {
    StandIn xinput;
    XInputPads pads(xinput.call());
    // The pad goes in after the construction, so the first poll has to find it.
    xinput.pads[0] = GetParam().pad;
    EXPECT_EQ(pollAt(pads, 0ms), GetParam().keys);
    EXPECT_EQ(pads.connected(), 1);
}

// The same buttons as the SDL window's pads; the triggers, the right stick and X mean nothing.
INSTANTIATE_TEST_SUITE_P(
    XInputPads, PadPress,
    testing::Values(PressCase{"ASelects", buttons(XINPUT_GAMEPAD_A), {SPACE}},
                    PressCase{"BAnswers", buttons(XINPUT_GAMEPAD_B), {ENTER}},
                    PressCase{"StartAnswers", buttons(XINPUT_GAMEPAD_START), {ENTER}},
                    PressCase{"YOpensTheBriefcase", buttons(XINPUT_GAMEPAD_Y), {BRIEFCASE}},
                    PressCase{"BackEndsTheGame", buttons(XINPUT_GAMEPAD_BACK), {EXIT}},
                    PressCase{"XMeansNothing", buttons(XINPUT_GAMEPAD_X), {}},
                    PressCase{"ShouldersAndThumbsMeanNothing",
                              buttons(XINPUT_GAMEPAD_LEFT_SHOULDER | XINPUT_GAMEPAD_RIGHT_SHOULDER |
                                      XINPUT_GAMEPAD_LEFT_THUMB | XINPUT_GAMEPAD_RIGHT_THUMB),
                              {}},
                    PressCase{"DpadUp", buttons(XINPUT_GAMEPAD_DPAD_UP), {UP}},
                    PressCase{"DpadDown", buttons(XINPUT_GAMEPAD_DPAD_DOWN), {DOWN}},
                    PressCase{"DpadLeft", buttons(XINPUT_GAMEPAD_DPAD_LEFT), {LEFT}},
                    PressCase{"DpadRight", buttons(XINPUT_GAMEPAD_DPAD_RIGHT), {RIGHT}},
                    PressCase{"StickRight", stick(32767, 0), {RIGHT}},
                    PressCase{"StickLeft", stick(-32768, 0), {LEFT}},
                    // XInput counts the stick's up as positive, the screen's down.
                    PressCase{"StickUpIsUp", stick(0, 32767), {UP}},
                    PressCase{"StickDownIsDown", stick(0, -32768), {DOWN}},
                    PressCase{"StickWithinItsDeadZone", stick(12000, -12000), {}},
                    PressCase{"TriggersAndRightStickMeanNothing",
                              [] {
    XINPUT_GAMEPAD pad{};
    // Everything that should mean nothing is pushed to its limit at once, so a mapping of any one
    // of them would show as a key.
    pad.bLeftTrigger = pad.bRightTrigger = 255;
    pad.sThumbRX = pad.sThumbRY = 32767;
    return pad;
                              }(),
                              {}},
                    PressCase{"TwoButtonsAtOnceInTheMappingsOrder",
                              buttons(XINPUT_GAMEPAD_A | XINPUT_GAMEPAD_DPAD_UP),
                              {UP, SPACE}}),
    CaseName());

// The press gives one key at once, the first repeat comes 500 ms later and the next ones at
// REPEAT_INTERVAL. 499 ms and 500 ms stand on either side of the first repeat.
TEST(XInputPads, AHeldDirectionRepeatsAndStopsWhenLetGo) {
    StandIn xinput;
    XInputPads pads(xinput.call());
    xinput.pads[0] = buttons(XINPUT_GAMEPAD_DPAD_LEFT);
    EXPECT_EQ(pollAt(pads, 0ms), std::vector{LEFT});
    EXPECT_EQ(pollAt(pads, 100ms), std::vector<KeyEvent>{});
    // The pad was read at 100 ms and is due again 16 ms later, which is sooner than the repeat at
    // 500 ms.
    EXPECT_EQ(pads.deadline(), START + 116ms) << "the next read of the pad";
    EXPECT_EQ(pollAt(pads, 499ms), std::vector<KeyEvent>{});
    EXPECT_EQ(pollAt(pads, 500ms), std::vector{LEFT});
    EXPECT_EQ(pollAt(pads, 500ms + REPEAT_INTERVAL), std::vector{LEFT});
    // A pad with no button held is still a connected pad, unlike an empty slot.
    xinput.pads[0] = buttons(0);
    EXPECT_EQ(pollAt(pads, 700ms), std::vector<KeyEvent>{});
    EXPECT_EQ(pollAt(pads, 2s), std::vector<KeyEvent>{});
}

TEST(XInputPads, ARepeatDueBetweenReadsComesAtItsTime) {
    StandIn xinput;
    XInputPads pads(xinput.call());
    xinput.pads[0] = buttons(XINPUT_GAMEPAD_DPAD_DOWN);
    EXPECT_EQ(pollAt(pads, 0ms), std::vector{DOWN});
    EXPECT_EQ(pollAt(pads, 490ms), std::vector<KeyEvent>{});
    // Kept to show below that the repeat comes from what the last read found, without asking the
    // pad again.
    const int reads = xinput.reads[0];
    // Read at 490 ms, next due at 506 ms: the repeat at 500 ms is given without a read.
    EXPECT_EQ(pads.deadline(), START + 500ms);
    EXPECT_EQ(pollAt(pads, 500ms), std::vector{DOWN});
    EXPECT_EQ(xinput.reads[0], reads);
}

TEST(XInputPads, APadPulledOutLetsGoAndOnePluggedInWithAButtonDownPressesIt) {
    StandIn xinput;
    XInputPads pads(xinput.call());
    xinput.pads[1] = buttons(XINPUT_GAMEPAD_DPAD_RIGHT);
    EXPECT_EQ(pollAt(pads, 0ms), std::vector{RIGHT});
    xinput.pads[1].reset();
    // By 100 ms the 16 ms sample is long due, so this poll reads the slot and finds it empty.
    EXPECT_EQ(pollAt(pads, 100ms), std::vector<KeyEvent>{});
    EXPECT_EQ(pads.connected(), 0);
    EXPECT_EQ(pollAt(pads, 600ms), std::vector<KeyEvent>{}) << "no repeat of a pad that is gone";
    xinput.pads[1] = buttons(XINPUT_GAMEPAD_DPAD_RIGHT);
    // The slot was found empty at 100 ms, so its next look is counted from there and not from the
    // start.
    EXPECT_EQ(pollAt(pads, 100ms + XInputPads::SCAN_INTERVAL), std::vector{RIGHT});
    EXPECT_EQ(pads.connected(), 1);
}

TEST(XInputPads, ReadsAPadEverySampleAndAnEmptySlotEveryScan) {
    StandIn xinput;
    XInputPads pads(xinput.call());
    xinput.pads[2] = buttons(0);
    // Polling each millisecond must not mean reading each millisecond. The reads fall at 0, 16, 32
    // and so on up to 992 ms, which is 62 * 16, and that makes 63; the next is due at 1008 ms.
    for (auto t = 0ms; t < 1000ms; t += 1ms) pollAt(pads, t);
    EXPECT_EQ(xinput.reads[2], 63) << "once every 16 ms";
    EXPECT_EQ(xinput.reads[0], 1);
    EXPECT_EQ(xinput.reads[1], 1);
    EXPECT_EQ(xinput.reads[3], 1);
    EXPECT_EQ(pads.deadline(), START + 1008ms);
    pollAt(pads, XInputPads::SCAN_INTERVAL);
    EXPECT_EQ(xinput.reads[0], 2);
}

// With no pad there is nothing to sample or repeat, so a loop waiting for the deadline can sleep a
// whole scan interval.
TEST(XInputPads, WithNoPadTheDeadlineIsTheNextScan) {
    StandIn xinput;
    XInputPads pads(xinput.call());
    EXPECT_LE(pads.deadline(), std::optional(START)) << "never read: at once";
    EXPECT_EQ(pollAt(pads, 0ms), std::vector<KeyEvent>{});
    EXPECT_EQ(pads.deadline(), START + XInputPads::SCAN_INTERVAL);
}

TEST(XInputPads, EachPadGivesItsOwnKeys) {
    StandIn xinput;
    XInputPads pads(xinput.call());
    xinput.pads[0] = buttons(XINPUT_GAMEPAD_A);
    xinput.pads[3] = buttons(XINPUT_GAMEPAD_Y);
    // The keys come in the order of the slots: A of slot 0 before Y of slot 3.
    EXPECT_EQ(pollAt(pads, 0ms), (std::vector{SPACE, BRIEFCASE}));
    EXPECT_EQ(pads.connected(), 2);
}

TEST(XInputPads, AfterAResetAButtonStillDownIsPressedAgain) {
    StandIn xinput;
    XInputPads pads(xinput.call());
    xinput.pads[0] = buttons(XINPUT_GAMEPAD_DPAD_UP);
    EXPECT_EQ(pollAt(pads, 0ms), std::vector{UP});
    pads.reset();
    // Only 1 ms has passed, less than the 16 ms between reads, so the reset must also make the
    // pads due at once. The button counts as newly pressed and its first repeat moves to 1 + 500 =
    // 501 ms.
    EXPECT_EQ(pollAt(pads, 1ms), std::vector{UP});
    EXPECT_EQ(pollAt(pads, 500ms), std::vector<KeyEvent>{}) << "the repeat counts from the new press";
    EXPECT_EQ(pollAt(pads, 501ms), std::vector{UP});
}

TEST(XInputPads, WithoutXInputThereAreNoPads) {
    // An empty function stands for a system without XInput. No deadline at all means there is
    // nothing to wait for, where mere empty slots still give the next scan.
    XInputPads pads{XInputPads::GetState{}};
    EXPECT_EQ(pollAt(pads, 0ms), std::vector<KeyEvent>{});
    EXPECT_EQ(pads.deadline(), std::nullopt);
    EXPECT_EQ(pads.connected(), 0);
}

// The system's XInput, loaded from its DLL: the test machine has no pad plugged in.
TEST(XInputPads, TheSystemsXInputWithNoPadGivesNothing) {
    XInputPads pads;
    EXPECT_EQ(pollAt(pads, 0ms), std::vector<KeyEvent>{});
    EXPECT_EQ(pads.connected(), 0);
    // Without the function the deadline would be empty, as in the test above, so this value shows
    // that the DLL was loaded.
    EXPECT_EQ(pads.deadline(), START + XInputPads::SCAN_INTERVAL) << "XInputGetState was found";
}

}  // namespace
