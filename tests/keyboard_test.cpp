// Polling the key queue and the key strings.
#include <gtest/gtest.h>

#include "machine_fixture.h"
#include "platform/input/keymap.h"
#include "services/keyboard.h"

namespace {

// The result of keyEventFor is dereferenced unchecked, so pass only a key and modifiers that it
// has an event for.
KeyEvent pc(PcKey key, Modifiers mods = {}) { return *keyEventFor(key, mods); }

}  // namespace

TEST(PollKey, EmptyQueueGivesTheEmptyStringEveryTime) {
    // The script holds three pauses of zero and no key step, and the loop polls three times.
    ScriptedMachine t("<pause:0><pause:0><pause:0>");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(pollKey(t.m).empty());
}

TEST(PollKey, DeliversKeysInTheOrderPressed) {
    TestMachine t;
    t.platform.pressKey(pc(PcKey::left));
    t.platform.pressKey(pc(PcKey::up));
    t.platform.pressKey(pc(PcKey::right));
    EXPECT_EQ(pollKey(t.m), KeyString::extended(75));
    EXPECT_EQ(pollKey(t.m), KeyString::extended(72));
    EXPECT_EQ(pollKey(t.m), KeyString::extended(77));
}

TEST(PollKey, DropsWhatDeliversNothingAndReturnsTheNextKeyInTheSamePoll) {
    struct Case {
        const char* what;
        KeyEvent dropped;
    };
    const Case cases[] = {
        {"Ctrl+Break", KeyEvent::breakKey()},           {"code 253", KeyEvent::character(253)},
        {"Alt+Enter", pc(PcKey::enter, {.alt = true})}, {"keypad 5", pc(PcKey::keypad5)},
        {"Ctrl+Up", pc(PcKey::up, {.ctrl = true})},     {"scan 0", KeyEvent::extended(0)},
    };
    for (const Case& c : cases) {
        // A fresh machine per case keeps a key left in the queue by one case from answering the
        // next.
        TestMachine t;
        t.platform.pressKey(c.dropped);
        // The 'q' waits behind the dropped event and only one poll is made, so a poll that gave up
        // with an empty string after dropping would fail here.
        t.platform.pressKey(KeyEvent::character('q'));
        EXPECT_EQ(pollKey(t.m), KeyString("q")) << c.what;
    }
}

TEST(PollKey, CodesOfTheTable) {
    struct Case {
        const char* what;
        KeyEvent key;
        KeyString expected;
    };
    // The expected string is either the extended form, which carries a scan code, or a single
    // code. F1 is written with ';' because that character is code 59, the scan code of F1. The two
    // raw events carry a code other than 0 beside their scan code, and the scan code alone decides
    // the result.
    const Case cases[] = {
        {"Up", pc(PcKey::up), KeyString::extended(72)},
        {"F1", pc(PcKey::f1), KeyString::extended(';')},
        {"Shift+X", pc(PcKey::x, {.shift = true}), KeyString("X")},
        {"Ctrl+C", pc(PcKey::c, {.ctrl = true}), KeyString::of(3)},
        {"Ctrl+Backspace", pc(PcKey::backspace, {.ctrl = true}), KeyString::of(127)},
        {"Alt+Q", pc(PcKey::q, {.alt = true}), KeyString::extended(16)},
        {"Shift+Tab", pc(PcKey::tab, {.shift = true}), KeyString::extended(15)},
        {"Ctrl+2", pc(PcKey::digit2, {.ctrl = true}), KeyString::extended(3)},
        {"Alt+=", pc(PcKey::equals, {.alt = true}), KeyString::extended(131)},
        {"Alt+F12", pc(PcKey::f12, {.alt = true}), KeyString::extended(140)},
        {"code 224 taken as 0", KeyEvent{KeyEvent::Kind::key, 224, 72}, KeyString::extended(72)},
        {"code 240 taken as 0", KeyEvent{KeyEvent::Kind::key, 240, 80}, KeyString::extended(80)},
        {"Alt+keypad 200", KeyEvent::character(200), KeyString::of(200)},
    };
    for (const Case& c : cases) {
        TestMachine t;
        t.platform.pressKey(c.key);
        EXPECT_EQ(pollKey(t.m), c.expected) << c.what;
    }
}

// Both ends of a range count. Scan 76 lies between the single entries 75 and 77 and must not be
// recognised, while 79 to 140 has no gap.
TEST(PollKey, RecognisedScanCodesAreExactlyTheListedRanges) {
    const std::pair<int, int> ranges[] = {{3, 3},   {15, 25}, {30, 38}, {44, 50}, {59, 68},
                                          {71, 73}, {75, 75}, {77, 77}, {79, 140}};
    for (int scan = 0; scan < 256; ++scan) {
        bool listed = false;
        for (auto [lo, hi] : ranges) listed |= scan >= lo && scan <= hi;
        EXPECT_EQ(isRecognisedScan(static_cast<std::uint8_t>(scan)), listed) << scan;
    }
}

TEST(PollKey, RedirectedInputGivesEveryByteAndEndsTheRunAtItsEnd) {
    TestMachine t;
    t.m.streams.inputRedirected = true;
    // The length is given because the zero byte would otherwise end the string after "x".
    t.platform.setInput(std::string("x\0\xFD", 3));
    EXPECT_EQ(pollKey(t.m), KeyString("x"));
    EXPECT_EQ(pollKey(t.m), KeyString::of(0));
    // Code 253 is dropped when it comes as a key, but as a byte of redirected input it is
    // delivered.
    EXPECT_EQ(pollKey(t.m), KeyString::of(253));
    // The fourth poll finds no byte left and ends the run with fault number 0. That differs from
    // nullopt, which would mean that the poll had returned.
    EXPECT_EQ(faultOf([&] { pollKey(t.m); }), std::optional<std::uint16_t>(0));
}

TEST(PollKey, TheLineFeedOfACarriageReturnLineEndIsNotAKey) {
    TestMachine t;
    t.m.streams.inputRedirected = true;
    // The flag says that the line before ended with a carriage return, so the first line feed
    // belongs to that line end. The second one is delivered as a key.
    t.m.inputLineEndedWithReturn = true;
    t.platform.setInput("\n\nb");
    EXPECT_EQ(pollKey(t.m), KeyString("\n"));
    EXPECT_EQ(pollKey(t.m), KeyString("b"));
}

TEST(KeyStrings, LowerCaseSecondCharacterAndEquality) {
    EXPECT_EQ(lowerCase(KeyString::extended('H')), KeyString::extended('h'));
    EXPECT_EQ(lowerCase(KeyString("X")), KeyString("x"));
    // Only the letters A to Z are expected to change; a code above 127 comes back as it was.
    EXPECT_EQ(lowerCase(KeyString::of(0xC7)), KeyString::of(0xC7));
    EXPECT_EQ(secondCharacter(KeyString::extended('H')), KeyString("H"));
    EXPECT_TRUE(secondCharacter(KeyString("h")).empty());
    EXPECT_TRUE(secondCharacter(KeyString()).empty());
    EXPECT_TRUE(stringsEqual(KeyString(), KeyString()));
    EXPECT_FALSE(stringsEqual(KeyString("X"), KeyString("x")));
    EXPECT_FALSE(stringsEqual(KeyString("x"), KeyString()));
}
