// The Windows keyboard messages against what a PC keyboard reports for the same keys: each
// case is a run of messages as the window procedure receives them (virtual key, scan code and
// extended bit, the modifiers held, the character TranslateMessage queued behind a key) and
// the key events and window actions they must make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "platform/win32/key_translator.h"

namespace {

// Builds keyboard messages by hand, runs them through Win32KeyTranslator and compares the
// resulting actions as short text. The helpers down, up and typed make the messages, keyParam
// packs their lParam, and said turns the actions into the text that a MessageCase expects. A case
// lists its messages in the order the window would get them, because the translator remembers
// things between messages, such as the digits of an Alt code. EXTENDED sits just above the eight
// bits of a scan code, so one number can carry both.
constexpr int EXTENDED = 0x100;
constexpr Modifiers NONE{};
// The flags stand in the order Shift, Ctrl, Alt.
constexpr Modifiers SHIFT{true, false, false};
constexpr Modifiers CTRL{false, true, false};
constexpr Modifiers ALT{false, false, true};
constexpr Modifiers CTRL_ALT{false, true, true};

// Packs the lParam of a key message as Windows lays it out: repeat count 1 at the bottom, the scan
// code from bit 16, the extended bit at 24, the previous state at 30 and the release at 31. The
// grey Up arrow pressed, EXTENDED | 0x48, gives 0x01480001.
LPARAM keyParam(int scan, bool up, bool repeat) {
    LPARAM p = 1 | static_cast<LPARAM>(scan & 0xFF) << 16;
    if (scan & EXTENDED) p |= LPARAM{1} << 24;
    // A key that is released was down before, so a release carries the previous-state bit as well
    // as a repeat.
    if (repeat || up) p |= LPARAM{1} << 30;
    if (up) p |= LPARAM{1} << 31;
    return p;
}

// A key pressed, with the character TranslateMessage queued behind it (0: none).
KeyMessage down(WPARAM vk, int scan, Modifiers mods, wchar_t queued = 0, bool repeat = false) {
    // Windows sends a key pressed with Alt as WM_SYSKEYDOWN, so the message follows from the
    // modifiers and a case need not name it.
    KeyMessage m{mods.alt ? static_cast<UINT>(WM_SYSKEYDOWN) : static_cast<UINT>(WM_KEYDOWN),
                 vk,
                 keyParam(scan, false, repeat),
                 mods,
                 std::nullopt,
                 0};
    // With no character queued, queuedCharMessage stays empty; that is how a key that types
    // nothing is told from one that does.
    if (queued) {
        // Alt alone makes the character a WM_SYSCHAR. With Ctrl held too, as for AltGr, it is an
        // ordinary WM_CHAR.
        m.queuedCharMessage = mods.alt && !mods.ctrl ? WM_SYSCHAR : WM_CHAR;
        m.queuedChar = static_cast<WPARAM>(queued);
    }
    return m;
}

// A release normally has no character behind it; the parameter is for Alt's release, where Windows
// queues the character it composed from keypad digits.
KeyMessage up(WPARAM vk, int scan, Modifiers mods, wchar_t queued = 0) {
    KeyMessage m{WM_KEYUP, vk, keyParam(scan, true, false), mods, std::nullopt, 0};
    if (queued) {
        m.queuedCharMessage = WM_CHAR;
        m.queuedChar = static_cast<WPARAM>(queued);
    }
    return m;
}

// The character message itself, as it arrives after the key that queued it. A case that lists both
// checks that the pair makes one key and not two.
KeyMessage typed(wchar_t c, Modifiers mods = NONE, UINT message = WM_CHAR) {
    return {message, static_cast<WPARAM>(c), 0, mods, std::nullopt, 0};
}

// What the messages ask of the window, in the key script's notation where they are keys.
std::string said(const std::vector<WindowAction>& actions) {
    // Each key ends in a space and the bracketed words do not, so an expected text such as "0/30 5
    // " needs its last space.
    std::string out;
    for (const WindowAction& a : actions) {
        // The window's own actions are sorted out first, and the key is looked at only for the
        // rest. Break is tested before the code, so it is never printed as a number.
        if (a.kind == WindowAction::Kind::screenshot) out += "[shot]";
        else if (a.kind == WindowAction::Kind::toggleFullscreen) out += "[full screen]";
        else if (a.key.kind == KeyEvent::Kind::ctrlBreak) out += "[break]";
        else if (a.key.code == 0) out += "0/" + std::to_string(a.key.scan) + " ";
        else out += std::to_string(a.key.code) + " ";
    }
    return out;
}

struct MessageCase {
    std::string name;
    std::vector<KeyMessage> messages;
    // Written as said prints it: "0/72 " is code 0 with scan code 72, "65 " is the character 65,
    // and an empty text means no action.
    std::string expected;
};

class Win32Keys : public ::testing::TestWithParam<MessageCase> {};

TEST_P(Win32Keys, MakeThePcKeyboardsReports) {
    // One translator takes all the messages of a case, so state from an early message reaches the
    // later ones; each case starts with a new one.
    Win32KeyTranslator translator;
    std::vector<WindowAction> actions;
    for (const KeyMessage& m : GetParam().messages) translator.translate(m, actions);
    EXPECT_EQ(said(actions), GetParam().expected);
}

// In the Alt code cases the scan code tells the digit, so Right and Clear count as 6 and 5 when
// Num Lock is off. The digits 3, 2, 1 make 321, and 321 - 256 = 65; 256 leaves 0 and types
// nothing. In the case cut short, the A drops the 6 and gives 0/30, and the 5 after it starts a
// new code. A typed letter is reported by its WM_CHAR, but Enter or Ctrl+A by the key, so the
// character behind those must add nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, Win32Keys,
    ::testing::Values(
        // The cursor and editing keys: the grey ones are extended, the keypad's are not.
        MessageCase{"UpArrow", {down(VK_UP, EXTENDED | 0x48, NONE)}, "0/72 "},
        MessageCase{"CtrlHome", {down(VK_HOME, EXTENDED | 0x47, CTRL)}, "0/119 "},
        MessageCase{"AltDelete", {down(VK_DELETE, EXTENDED | 0x53, ALT)}, "0/163 "},
        MessageCase{"ShiftTab", {down(VK_TAB, 0x0F, SHIFT)}, "0/15 "},
        MessageCase{"KeypadUpWithNumLockOff", {down(VK_UP, 0x48, NONE)}, "0/72 "},
        MessageCase{"KeypadFiveWithNumLockOff", {down(VK_CLEAR, 0x4C, NONE)}, "0/76 "},
        MessageCase{"KeypadDigitWithNumLockOnComesAsItsCharacter",
                    {down(VK_NUMPAD8, 0x48, NONE, L'8'), typed(L'8')},
                    "56 "},
        MessageCase{"ShiftKeypadWithNumLockOffIsTheDigit", {down(VK_UP, 0x48, SHIFT)}, "56 "},
        MessageCase{"KeypadEnter", {down(VK_RETURN, EXTENDED | 0x1C, NONE, L'\r'), typed(L'\r')}, "13 "},
        // Controls come from the key; the control character behind it is not a second key.
        MessageCase{"Enter", {down(VK_RETURN, 0x1C, NONE, L'\r'), typed(L'\r')}, "13 "},
        MessageCase{"CtrlEnter", {down(VK_RETURN, 0x1C, CTRL, L'\n'), typed(L'\n', CTRL)}, "10 "},
        MessageCase{"Escape", {down(VK_ESCAPE, 0x01, NONE, 0x1B), typed(0x1B)}, "27 "},
        MessageCase{"Backspace", {down(VK_BACK, 0x0E, NONE, 0x08), typed(0x08)}, "8 "},
        MessageCase{"CtrlBackspace", {down(VK_BACK, 0x0E, CTRL, 0x7F), typed(0x7F, CTRL)}, "127 "},
        MessageCase{"CtrlA", {down('A', 0x1E, CTRL, 0x01), typed(0x01, CTRL)}, "1 "},
        MessageCase{"F1", {down(VK_F1, 0x3B, NONE)}, "0/59 "},
        MessageCase{"ShiftF12", {down(VK_F12, 0x58, SHIFT)}, "0/136 "},
        MessageCase{"AltF10", {down(VK_F10, 0x44, ALT)}, "0/113 "},
        MessageCase{"PauseAloneIsNoKey", {down(VK_PAUSE, 0x45, NONE)}, ""},
        MessageCase{"CtrlPauseIsBreak", {down(VK_CANCEL, EXTENDED | 0x46, CTRL)}, "[break]"},
        // Letters follow the layout: the key marked A (where Q is in the US layout) is A.
        MessageCase{"CtrlOnTheKeyMarkedA", {down('A', 0x10, CTRL, 0x01)}, "1 "},
        MessageCase{"AltA", {down('A', 0x1E, ALT, L'a'), typed(L'a', ALT, WM_SYSCHAR)}, "0/30 "},
        MessageCase{"CtrlAltAWithoutACharacterIsAltA", {down('A', 0x1E, CTRL_ALT)}, "0/30 "},
        // Typed characters, through code page 437.
        MessageCase{"LetterTyped", {down('A', 0x1E, NONE, L'a'), typed(L'a')}, "97 "},
        MessageCase{"ShiftedDigitTyped", {down('1', 0x02, SHIFT, L'!'), typed(L'!', SHIFT)}, "33 "},
        MessageCase{"AccentedLetterTyped", {typed(L'\u00E9')}, "130 "},
        MessageCase{"GreekBetaTypedAsSharpS", {typed(L'\u03B2')}, "225 "},
        MessageCase{"CharacterOutsideTheSetIsNothing", {typed(L'\u20AC')}, ""},
        MessageCase{"SurrogateHalvesAreNothing", {typed(0xD83D), typed(0xDE00)}, ""},
        MessageCase{"AltGrTypesItsCharacter",
                    {down('Q', 0x10, CTRL_ALT, L'@'), typed(L'@', CTRL_ALT)},
                    "64 "},
        // The keys the window keeps.
        MessageCase{"F12SavesAShot", {down(VK_F12, 0x58, NONE)}, "[shot]"},
        MessageCase{"HeldF12SavesOneShot",
                    {down(VK_F12, 0x58, NONE), down(VK_F12, 0x58, NONE, 0, true)},
                    "[shot]"},
        MessageCase{"PrintScreenSavesAShotOnRelease",
                    {down(VK_SNAPSHOT, EXTENDED | 0x37, NONE), up(VK_SNAPSHOT, EXTENDED | 0x37, NONE)},
                    "[shot]"},
        MessageCase{"CtrlPrintScreenIsAKey", {up(VK_SNAPSHOT, EXTENDED | 0x37, CTRL)}, "0/114 "},
        MessageCase{"AltEnterSwitchesFullScreen", {down(VK_RETURN, 0x1C, ALT, L'\r')}, "[full screen]"},
        MessageCase{"AltKeypadEnterSwitchesFullScreen",
                    {down(VK_RETURN, EXTENDED | 0x1C, ALT)},
                    "[full screen]"},
        // Alt + keypad codes: delivered on Alt's release, in place of the one Windows composes.
        MessageCase{"AltKeypadCode",
                    {down(VK_MENU, 0x38, ALT), down(VK_NUMPAD6, 0x4D, ALT), down(VK_NUMPAD5, 0x4C, ALT),
                     down(VK_MENU, 0x38, ALT, 0, true), up(VK_MENU, 0x38, NONE, L'A'), typed(L'A')},
                    "65 "},
        MessageCase{"AltKeypadCodeWithNumLockOff",
                    {down(VK_RIGHT, 0x4D, ALT), down(VK_CLEAR, 0x4C, ALT), up(VK_MENU, 0x38, NONE)},
                    "65 "},
        MessageCase{"AltKeypadCodeTogglingNumLockOnTheWay",
                    {down(VK_NUMLOCK, EXTENDED | 0x45, ALT), down(VK_NUMPAD1, 0x4F, ALT),
                     down(VK_NUMLOCK, EXTENDED | 0x45, ALT), down(VK_NUMPAD3, 0x51, ALT),
                     down(VK_NUMPAD0, 0x52, ALT), up(VK_MENU, 0x38, NONE)},
                    "130 "},
        MessageCase{"AltKeypadCodeKeepsTheLowByte",
                    {down(VK_NUMPAD3, 0x51, ALT), down(VK_NUMPAD2, 0x50, ALT), down(VK_NUMPAD1, 0x4F, ALT),
                     up(VK_MENU, 0x38, NONE)},
                    "65 "},
        MessageCase{"AltKeypadCodeOfZeroIsNothing",
                    {down(VK_NUMPAD2, 0x50, ALT), down(VK_NUMPAD5, 0x4C, ALT), down(VK_NUMPAD6, 0x4D, ALT),
                     up(VK_MENU, 0x38, NONE)},
                    ""},
        MessageCase{"AnotherKeyCutsAnAltCodeShort",
                    {down(VK_NUMPAD6, 0x4D, ALT), down('A', 0x1E, ALT), down(VK_NUMPAD5, 0x4C, ALT),
                     up(VK_MENU, 0x38, NONE)},
                    "0/30 5 "},
        MessageCase{"AltReleasedWithoutACodeTypesNothing",
                    {down(VK_MENU, 0x38, ALT), up(VK_MENU, 0x38, NONE), typed(L'x')},
                    "120 "}),
    CaseName());

// scanCodeOf undoes the packing of keyParam. The last check uses a release, whose bits 30 and 31
// must not leak into the result.
TEST(Win32Keys, ScanCodeCarriesTheExtendedBit) {
    EXPECT_EQ(scanCodeOf(keyParam(0x48, false, false)), 0x48);
    EXPECT_EQ(scanCodeOf(keyParam(EXTENDED | 0x48, false, false)), EXTENDED | 0x48);
    EXPECT_EQ(scanCodeOf(keyParam(EXTENDED | 0x1D, true, false)), EXTENDED | 0x1D);
}

// Alt may be released after the focus has moved away and come back. Without the reset this release
// would type the lone 6, and the text would be "6 ".
TEST(Win32Keys, FocusMovingForgetsAHalfTypedAltCode) {
    Win32KeyTranslator translator;
    std::vector<WindowAction> actions;
    translator.translate(down(VK_NUMPAD6, 0x4D, ALT), actions);
    translator.reset();
    translator.translate(up(VK_MENU, 0x38, NONE), actions);
    EXPECT_EQ(said(actions), "");
}

}  // namespace
