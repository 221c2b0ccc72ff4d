// The keyboard pieces the window and the page share: the Alt + keypad code and the UTF-8
// decoding of typed text.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/input/typing.h"

// Checks AltCode, which gathers decimal digits until release turns them into one byte, and the two
// UTF-8 readers, takeCodePoint and singleCodePoint. AltCode carries state from call to call: digit
// adds to the number, and release and reset both end it. takeCodePoint consumes the front of the
// view it is given, so a text is read by calling it until the view is empty, while singleCodePoint
// judges a whole string at once.
TEST(AltCode, TypesTheLowByteOfTheNumberOnRelease) {
    struct Case {
        const char* name;
        std::vector<int> digits;
        std::optional<std::uint8_t> typed;
    };
    // 2, 5, 9 make 259, and 259 - 256 = 3. 256 leaves a low byte of 0, which types nothing, just
    // like a typed 0.
    const Case cases[] = {
        {"one digit", {7}, 7},
        {"three digits", {1, 3, 0}, 130},
        {"past 255 the low byte", {2, 5, 9}, 3},
        {"leading zeros count for nothing", {0, 0, 6, 5}, 65},
        {"zero is no character", {0}, std::nullopt},
        {"256 is zero again", {2, 5, 6}, std::nullopt},
        {"no digit, nothing", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        AltCode code;
        for (int d : c.digits) code.digit(d);
        // One digit is enough to be pending, even a 0 that will type nothing, so pending does not
        // promise a character on release.
        EXPECT_EQ(code.pending(), !c.digits.empty()) << c.name;
        EXPECT_EQ(code.release(), c.typed) << c.name;
        // The release also clears the number, so the next code starts from nothing.
        EXPECT_FALSE(code.pending()) << c.name;
    }
}

// Without the reset the 6 would still count and the release would give 65 instead of 5.
TEST(AltCode, AResetForgetsTheHalfTypedNumber) {
    AltCode code;
    code.digit(6);
    code.reset();
    EXPECT_FALSE(code.pending());
    code.digit(5);
    EXPECT_EQ(code.release(), std::optional<std::uint8_t>(5));
}

TEST(Utf8, TakesOneCodePointAtATimeAndSkipsMalformedSequences) {
    struct Case {
        const char* name;
        std::string_view text;
        std::vector<std::optional<char32_t>> taken;  // one entry per call until the text is used up
    };
    // A malformed sequence costs one empty entry, however many of its bytes were there: E2 82 at
    // the end gives a single one. A byte that cuts a sequence short is not swallowed, so the z
    // after C3 is still read.
    const Case cases[] = {
        {"ASCII", "ab", {U'a', U'b'}},
        {"two bytes", "\xC3\xA9", {U'\u00E9'}},
        {"three bytes", "\xE2\x82\xAC!", {U'\u20AC', U'!'}},
        {"four bytes", "\xF0\x9F\x98\x80", {U'\U0001F600'}},
        {"a stray continuation byte", "\x80x", {std::nullopt, U'x'}},
        {"a lead byte of F8 and above", "\xF8\xFFy", {std::nullopt, std::nullopt, U'y'}},
        {"cut short by another lead", "\xC3z", {std::nullopt, U'z'}},
        {"cut short by the end", "\xE2\x82", {std::nullopt}},
    };
    for (const Case& c : cases) {
        std::string_view text = c.text;
        // The bound of 10 is above the length of each expected list and ends the loop even if a
        // call should leave the text as it was.
        std::vector<std::optional<char32_t>> taken;
        while (!text.empty() && taken.size() < 10) taken.push_back(takeCodePoint(text));
        EXPECT_EQ(taken, c.taken) << c.name;
    }
}

// The last case matters for key names: "Enter" is several characters and so names a key, where "a"
// is the character typed.
TEST(Utf8, ASingleCodePointIsOneWholeCharacterAndNothingElse) {
    EXPECT_EQ(singleCodePoint("a"), std::optional<char32_t>(U'a'));
    EXPECT_EQ(singleCodePoint("\xC2\xB0"), std::optional<char32_t>(U'\u00B0'));
    EXPECT_EQ(singleCodePoint(""), std::nullopt);
    EXPECT_EQ(singleCodePoint("ab"), std::nullopt);
    EXPECT_EQ(singleCodePoint("\xC2"), std::nullopt);
    EXPECT_EQ(singleCodePoint("Enter"), std::nullopt);
}
