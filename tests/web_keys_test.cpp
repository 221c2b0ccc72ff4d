// The browser back end's reading of keyboard events: KeyboardEvent code and key strings with
// their modifiers become the codes a PC keyboard reports (the page itself is tested in a real
// browser under tests/web).
#include <gtest/gtest.h>

#include "platform/web/dom_keys.h"

namespace {

// Feeds DomKeyReader made-up browser events and checks the PC key event each one yields and
// whether the page keeps the event for the game. Most checks go through pressed, which uses a new
// reader for one key press; the tests of Alt codes hold on to one reader, because the digits
// gather in it across presses until Alt is released or something interrupts them. In the expected
// values, character stands for a key with a code of its own and extended for code 0 with a scan
// code.
constexpr Modifiers NONE{};
// The flags stand in the order Shift, Ctrl, Alt.
constexpr Modifiers SHIFT{true, false, false};
constexpr Modifiers CTRL{false, true, false};
constexpr Modifiers ALT{false, false, true};
constexpr Modifiers CTRL_ALT{false, true, true};

// Sends the press to the caller's reader, so a half-typed Alt code lives on from one call to the
// next. The whole answer is returned, since some tests need forGame as well as the key.
DomKeyAnswer press(DomKeyReader& reader, std::string_view code, std::string_view key, Modifiers mods = NONE,
                   bool meta = false) {
    return reader.keyDown({code, key, mods, meta});
}

// What one press delivers to the key queue on a fresh reader.
std::optional<KeyEvent> pressed(std::string_view code, std::string_view key, Modifiers mods = NONE,
                                bool meta = false) {
    // A new reader for each call keeps one check from leaving state for the next.
    DomKeyReader reader;
    return press(reader, code, key, mods, meta).key;
}

TEST(WebKeys, CursorAndFunctionKeysGiveCodeZeroAndTheirScanCodes) {
    EXPECT_EQ(pressed("ArrowUp", "ArrowUp"), KeyEvent::extended(72));
    EXPECT_EQ(pressed("ArrowDown", "ArrowDown"), KeyEvent::extended(80));
    EXPECT_EQ(pressed("ArrowLeft", "ArrowLeft"), KeyEvent::extended(75));
    EXPECT_EQ(pressed("ArrowRight", "ArrowRight"), KeyEvent::extended(77));
    EXPECT_EQ(pressed("PageDown", "PageDown"), KeyEvent::extended(81));
    EXPECT_EQ(pressed("F1", "F1"), KeyEvent::extended(59));
    // F12 does not continue the run that starts at 59 for F1; the PC gave F11 and F12 the codes
    // 133 and 134 of their own.
    EXPECT_EQ(pressed("F12", "F12"), KeyEvent::extended(134));
}

TEST(WebKeys, TypedCharactersCountAsTyped) {
    EXPECT_EQ(pressed("KeyB", "b"), KeyEvent::character('b'));
    EXPECT_EQ(pressed("KeyX", "X", SHIFT), KeyEvent::character('X'));
    EXPECT_EQ(pressed("Space", " "), KeyEvent::character(32));
    EXPECT_EQ(pressed("Digit1", "!", SHIFT), KeyEvent::character('!'));
    // The layout decides what a key types: the US Q position types "a" on a French keyboard.
    EXPECT_EQ(pressed("KeyQ", "a"), KeyEvent::character('a'));
}

TEST(WebKeys, CharactersBecomeCodePage437) {
    // Code page 437 has the accented e at 130, so the character's Unicode value, 233, must not
    // come through.
    EXPECT_EQ(pressed("Quote", "\u00e9"), KeyEvent::character(130));
    EXPECT_EQ(pressed("KeyE", "\u20ac"), std::nullopt);  // the euro sign has no code there
}

TEST(WebKeys, EnterEscapeBackspaceAndTab) {
    EXPECT_EQ(pressed("Enter", "Enter"), KeyEvent::character(13));
    EXPECT_EQ(pressed("NumpadEnter", "Enter"), KeyEvent::character(13));
    EXPECT_EQ(pressed("Escape", "Escape"), KeyEvent::character(27));
    EXPECT_EQ(pressed("Backspace", "Backspace"), KeyEvent::character(8));
    EXPECT_EQ(pressed("Tab", "Tab"), KeyEvent::character(9));
    // Shift+Tab has no character on a PC, so it comes as code 0 with Tab's scan code, 15.
    EXPECT_EQ(pressed("Tab", "Tab", SHIFT), KeyEvent::extended(15));
}

TEST(WebKeys, CtrlAndAltLettersFollowTheLayout) {
    // A letter with Ctrl gives its place in the alphabet: C is 3, and Z below is 26.
    EXPECT_EQ(pressed("KeyC", "c", CTRL), KeyEvent::character(3));
    // With Alt the letter gives code 0 and the scan code of its key, 45 for X.
    EXPECT_EQ(pressed("KeyX", "x", ALT), KeyEvent::extended(45));
    // Ctrl+Z is the key marked Z, wherever the layout puts it.
    EXPECT_EQ(pressed("KeyW", "z", CTRL), KeyEvent::character(26));
    // A system whose Alt types other characters still names the key by its position.
    EXPECT_EQ(pressed("KeyA", "\u00e5", ALT), KeyEvent::extended(30));
}

TEST(WebKeys, CtrlAndAltOtherKeysGoByPosition) {
    // Alt and Ctrl change the scan code of these keys too: Alt+1 gives 120, and Ctrl+Right 116
    // where Right alone gives 77.
    EXPECT_EQ(pressed("Digit1", "1", ALT), KeyEvent::extended(120));
    EXPECT_EQ(pressed("ArrowRight", "ArrowRight", CTRL), KeyEvent::extended(116));
}

TEST(WebKeys, CtrlAndAltTogetherTypingASymbolAreAltGr) {
    // AltGr shows up as Ctrl and Alt together, so a symbol typed with both held has to win over
    // the Ctrl and Alt readings of the key.
    EXPECT_EQ(pressed("KeyQ", "@", CTRL_ALT), KeyEvent::character('@'));
}

TEST(WebKeys, CtrlWithPauseIsBreak) {
    // The key string may be either Pause or Cancel for the same press, and both must give the
    // break.
    EXPECT_EQ(pressed("Pause", "Pause", CTRL), KeyEvent::breakKey());
    EXPECT_EQ(pressed("Pause", "Cancel", CTRL), KeyEvent::breakKey());
}

TEST(WebKeys, TheKeypadFollowsNumLock) {
    // The code is Numpad8 in both cases; only the key string tells whether Num Lock makes it an
    // arrow or a digit.
    EXPECT_EQ(pressed("Numpad8", "ArrowUp"), KeyEvent::extended(72));
    EXPECT_EQ(pressed("Numpad8", "8"), KeyEvent::character('8'));
    EXPECT_EQ(pressed("Numpad5", "Clear"), keyEventFor(PcKey::keypad5, {}));
    EXPECT_EQ(pressed("NumpadDecimal", "Delete"), KeyEvent::extended(83));
}

TEST(WebKeys, ShiftDoesNotCountForTheKeypadsCursorKeys) {
    // Shift must not turn the 7 key's Home into a digit or another code: it stays 71, as without
    // Shift.
    EXPECT_EQ(pressed("Numpad7", "Home", SHIFT), KeyEvent::extended(71));
}

TEST(WebKeys, AltWithKeypadDigitsTypesTheCodeOnRelease) {
    DomKeyReader reader;
    // The digits are held back while Alt is down; the key comes only with Alt's release, here as
    // 130.
    EXPECT_EQ(press(reader, "Numpad1", "1", ALT).key, std::nullopt);
    EXPECT_EQ(press(reader, "Numpad3", "3", ALT).key, std::nullopt);
    // The key string says Insert, so the digit 0 has to be taken from the code string.
    EXPECT_EQ(press(reader, "Numpad0", "Insert", ALT).key, std::nullopt);  // Num Lock off too
    // The modifiers are NONE because Alt is already up when its own release is reported.
    DomKeyAnswer release = reader.keyUp({"AltLeft", "Alt", NONE, false});
    EXPECT_EQ(release.key, KeyEvent::character(130));
    EXPECT_TRUE(release.forGame);
    // The code is used up; a second release types nothing.
    EXPECT_EQ(reader.keyUp({"AltLeft", "Alt", NONE, false}).key, std::nullopt);
}

TEST(WebKeys, AnAltCodeKeepsItsLowByte) {
    DomKeyReader reader;
    for (auto [code, key] : {std::pair{"Numpad3", "3"}, {"Numpad0", "0"}, {"Numpad0", "0"}})
        press(reader, code, key, ALT);
    // 3, 0, 0 make 300, and 300 - 256 = 44.
    EXPECT_EQ(reader.keyUp({"AltLeft", "Alt", NONE, false}).key, KeyEvent::character(300 % 256));
}

TEST(WebKeys, AnAltCodeOfZeroOrInterruptedTypesNothing) {
    // Each of the three parts has its own reader, so that a leftover of one cannot hide a mistake
    // in the next.
    DomKeyReader zero;
    press(zero, "Numpad0", "0", ALT);
    EXPECT_EQ(zero.keyUp({"AltLeft", "Alt", NONE, false}).key, std::nullopt);

    DomKeyReader interrupted;
    press(interrupted, "Numpad6", "6", ALT);
    // The X still gives its own Alt key, and it drops the 6 typed before it.
    EXPECT_EQ(press(interrupted, "KeyX", "x", ALT).key, KeyEvent::extended(45));
    EXPECT_EQ(interrupted.keyUp({"AltLeft", "Alt", NONE, false}).key, std::nullopt);

    DomKeyReader blurred;
    press(blurred, "Numpad6", "6", ALT);
    // The reset stands for the page losing the keyboard, after which Alt's release may belong to
    // other typing.
    blurred.reset();
    EXPECT_EQ(blurred.keyUp({"AltLeft", "Alt", NONE, false}).key, std::nullopt);
}

TEST(WebKeys, EventsWithoutACodeGoByTheirKey) { EXPECT_EQ(pressed("", "ArrowLeft"), KeyEvent::extended(75)); }

TEST(WebKeys, TheGamesKeysAreKeptFromTheBrowser) {
    DomKeyReader reader;
    EXPECT_TRUE(press(reader, "F5", "F5").forGame);
    EXPECT_TRUE(press(reader, "Backspace", "Backspace").forGame);
    EXPECT_TRUE(press(reader, "Slash", "/").forGame);
    // Only the press of F5 is claimed. A release is claimed when it delivers a key, as Alt's does
    // after a code.
    EXPECT_FALSE(reader.keyUp({"F5", "F5", NONE, false}).forGame);
}

// The press of Alt alone is in this list too: it types nothing and is not claimed, though its
// release can be both after keypad digits.
TEST(WebKeys, KeysOfNoMeaningToThePcAreLeftToTheBrowser) {
    DomKeyReader reader;
    for (auto [code, key] : {std::pair{"ShiftLeft", "Shift"},
                             {"CapsLock", "CapsLock"},
                             {"AudioVolumeUp", "AudioVolumeUp"},
                             {"AltLeft", "Alt"}}) {
        DomKeyAnswer answer = press(reader, code, key);
        EXPECT_EQ(answer.key, std::nullopt) << code;
        EXPECT_FALSE(answer.forGame) << code;
    }
}

TEST(WebKeys, TheSystemKeyLeavesTheCombinationToTheBrowser) {
    DomKeyReader reader;
    // The same R without the system key would be an ordinary typed character.
    DomKeyAnswer answer = press(reader, "KeyR", "r", NONE, true);
    EXPECT_EQ(answer.key, std::nullopt);
    EXPECT_FALSE(answer.forGame);
}

}  // namespace
