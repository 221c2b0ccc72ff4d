// The browser back end's reading of keyboard events: KeyboardEvent code and key strings with
// their modifiers become the codes a PC keyboard reports (the page itself is tested in a real
// browser under tests/web).
#include <gtest/gtest.h>

#include "platform/web/dom_keys.h"

namespace {

std::optional<KeyEvent> press(std::string_view code, std::string_view key, Modifiers mods = {},
                              bool meta = false) {
    return keyEventOfDom({code, key, mods, meta});
}

constexpr Modifiers SHIFT{true, false, false};
constexpr Modifiers CTRL{false, true, false};
constexpr Modifiers ALT{false, false, true};

TEST(WebKeys, CursorKeysGiveCodeZeroAndTheirScanCodes) {
    EXPECT_EQ(press("ArrowUp", "ArrowUp"), KeyEvent::extended(72));
    EXPECT_EQ(press("ArrowDown", "ArrowDown"), KeyEvent::extended(80));
    EXPECT_EQ(press("ArrowLeft", "ArrowLeft"), KeyEvent::extended(75));
    EXPECT_EQ(press("ArrowRight", "ArrowRight"), KeyEvent::extended(77));
    EXPECT_EQ(press("PageDown", "PageDown"), KeyEvent::extended(81));
    EXPECT_EQ(press("F1", "F1"), KeyEvent::extended(59));
    EXPECT_EQ(press("F12", "F12"), KeyEvent::extended(134));
}

TEST(WebKeys, TypedCharactersCountAsTyped) {
    EXPECT_EQ(press("KeyB", "b"), KeyEvent::character('b'));
    EXPECT_EQ(press("KeyX", "X", SHIFT), KeyEvent::character('X'));
    EXPECT_EQ(press("Space", " "), KeyEvent::character(32));
    EXPECT_EQ(press("Digit1", "!", SHIFT), KeyEvent::character('!'));
}

TEST(WebKeys, CharactersBecomeCodePage437) {
    EXPECT_EQ(press("Quote", "\u00e9"), KeyEvent::character(130));
    EXPECT_EQ(press("KeyE", "\u20ac"), std::nullopt);  // the euro sign has no code there
}

TEST(WebKeys, EnterEscapeBackspaceAndTab) {
    EXPECT_EQ(press("Enter", "Enter"), KeyEvent::character(13));
    EXPECT_EQ(press("NumpadEnter", "Enter"), KeyEvent::character(13));
    EXPECT_EQ(press("Escape", "Escape"), KeyEvent::character(27));
    EXPECT_EQ(press("Backspace", "Backspace"), KeyEvent::character(8));
    EXPECT_EQ(press("Tab", "Tab"), KeyEvent::character(9));
    EXPECT_EQ(press("Tab", "Tab", SHIFT), KeyEvent::extended(15));
}

TEST(WebKeys, CtrlAndAltGoByThePhysicalKey) {
    EXPECT_EQ(press("KeyC", "c", CTRL), KeyEvent::character(3));
    EXPECT_EQ(press("KeyX", "x", ALT), KeyEvent::extended(45));
    // On a French keyboard the key in the US Q position types "a"; with Ctrl it is Ctrl+Q.
    EXPECT_EQ(press("KeyQ", "a"), KeyEvent::character('a'));
    EXPECT_EQ(press("KeyQ", "a", CTRL), KeyEvent::character(17));
}

TEST(WebKeys, CtrlWithPauseIsBreak) {
    EXPECT_EQ(press("Pause", "Pause", CTRL), KeyEvent::breakKey());
    EXPECT_EQ(press("Pause", "Cancel", CTRL), KeyEvent::breakKey());
}

TEST(WebKeys, TheKeypadFollowsNumLock) {
    EXPECT_EQ(press("Numpad8", "ArrowUp"), KeyEvent::extended(72));
    EXPECT_EQ(press("Numpad8", "8"), KeyEvent::character('8'));
    EXPECT_EQ(press("Numpad5", "Clear"), keyEventFor(PcKey::keypad5, {}));
    EXPECT_EQ(press("NumpadDecimal", "Delete"), KeyEvent::extended(83));
    // The keypad's digits are no Alt+digit keys.
    EXPECT_EQ(press("Numpad1", "1", ALT), std::nullopt);
}

TEST(WebKeys, EventsWithoutACodeGoByTheirKey) {
    EXPECT_EQ(press("", "ArrowLeft"), KeyEvent::extended(75));
}

TEST(WebKeys, KeysOfNoMeaningToThePcGiveNothing) {
    EXPECT_EQ(press("ShiftLeft", "Shift", SHIFT), std::nullopt);
    EXPECT_EQ(press("CapsLock", "CapsLock"), std::nullopt);
    EXPECT_EQ(press("AudioVolumeUp", "AudioVolumeUp"), std::nullopt);
}

TEST(WebKeys, TheSystemKeyLeavesTheCombinationToTheBrowser) {
    EXPECT_EQ(press("KeyR", "r", {}, true), std::nullopt);
}

}  // namespace
