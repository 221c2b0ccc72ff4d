// The line editor: what each key does to the line, the value rules, the line on the screen
// with its cursor mark, grouped keys and the length limit, the function-key row, redirected
// input and the break.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "case_name.h"
#include "machine_fixture.h"
#include "platform/contract/font.h"
#include "screen_text.h"
#include "services/graphics.h"
#include "services/line_input.h"
#include "services/printing.h"
#include "test_platforms.h"

namespace {

// The cast keeps a char above 127 at its code of 128 to 255 where plain char is signed.
constexpr KeyEvent key(char c) { return KeyEvent::character(static_cast<std::uint8_t>(c)); }
// Takes a capital letter: 'A' gives 1, 'U' gives 21 and 'Z' gives 26.
constexpr KeyEvent ctrl(char letter) {
    return KeyEvent::character(static_cast<std::uint8_t>(letter - 'A' + 1));
}
// Enter, Backspace and Tab are the same events that ctrl('M'), ctrl('H') and ctrl('I') build, so
// the editor cannot tell them apart.
constexpr KeyEvent ENTER = KeyEvent::character(13);
constexpr KeyEvent BACKSPACE = KeyEvent::character(8);
constexpr KeyEvent TAB = KeyEvent::character(9);
constexpr KeyEvent ESC = KeyEvent::character(27);
constexpr KeyEvent UP = KeyEvent::extended(72);
constexpr KeyEvent LEFT = KeyEvent::extended(75);
constexpr KeyEvent RIGHT = KeyEvent::extended(77);
constexpr KeyEvent HOME = KeyEvent::extended(71);
constexpr KeyEvent END = KeyEvent::extended(79);
constexpr KeyEvent INS = KeyEvent::extended(82);
constexpr KeyEvent DEL = KeyEvent::extended(83);
constexpr KeyEvent F1 = KeyEvent::extended(59);
constexpr KeyEvent CTRL_LEFT = KeyEvent::extended(115);
constexpr KeyEvent CTRL_RIGHT = KeyEvent::extended(116);
constexpr KeyEvent CTRL_END = KeyEvent::extended(117);

std::vector<KeyEvent> typing(std::string_view text) {
    std::vector<KeyEvent> keys;
    for (char c : text) keys.push_back(key(c));
    return keys;
}

// Joins key lists so that a script reads in the order pressed. The left list is taken by value and
// extended, which leaves the caller's list unchanged.
std::vector<KeyEvent> operator+(std::vector<KeyEvent> a, const std::vector<KeyEvent>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- the key table, on the editor alone

struct EditCase {
    const char* name;
    // Written as text, position and insert mode; {} stands for an empty line at position 0 in
    // overwrite mode.
    LineEditor start;
    std::vector<KeyEvent> keys;
    std::string text;
    // Counts codes from 0. A position equal to the length of the text is the place after the last
    // code.
    std::size_t position;
    bool insertMode;
    int refused = 0;  // keys answered with the bell
};

class Editing : public testing::TestWithParam<EditCase> {};

TEST_P(Editing, KeysChangeTextPositionAndMode) {
    const EditCase& c = GetParam();
    LineEditor e = c.start;
    int refused = 0;
    // editKey returns false only for a key to be answered with the bell. A key that is ignored,
    // such as F1, returns true and does not count, so the two kinds of "nothing happened" stay
    // apart.
    for (const KeyEvent& k : c.keys) refused += !editKey(e, k);
    EXPECT_EQ(e.text, c.text);
    EXPECT_EQ(e.position, c.position);
    EXPECT_EQ(e.insertMode, c.insertMode);
    EXPECT_EQ(refused, c.refused);
}

// A line with no room left. The cases below write its end as 255, so they hold only while
// LINE_LIMIT is 255.
const std::string FULL(LINE_LIMIT, 'a');

// Moving keys, Esc, Ctrl+End and Ctrl+J end insert mode, while Backspace, Del, Tab and ignored
// keys keep it. Word left from 15 in "one, two  Three" stops at 10, the start of "Three", and a
// second one at 5, the start of "two". A tab at 3 adds 5 spaces to reach 8, and at 8 it adds 8. At
// 250 the next stop is 256, beyond the limit of 255, so no space at all is added and the bell is
// due once. Overwriting at 254 still works because the line does not grow.
INSTANTIATE_TEST_SUITE_P(
    LineInput, Editing,
    testing::Values(
        // Typing.
        EditCase{"TypeAppends", {}, typing("abc"), "abc", 3, false},
        EditCase{"OverwriteReplaces", {"abc", 1, false}, typing("X"), "aXc", 2, false},
        EditCase{"OverwritePastTheEndAppends", {"abc", 2, false}, typing("XY"), "abXY", 4, false},
        EditCase{"InsertInserts", {"abc", 1, true}, typing("X"), "aXbc", 2, true},
        EditCase{"ControlLettersThatType",
                 {},
                 {ctrl('A'), ctrl('D'), ctrl('O'), ctrl('Z')},
                 "\x01\x04\x0F\x1A",
                 4,
                 false},
        EditCase{"HighCodesAndDeleteType",
                 {},
                 {KeyEvent::character(127), KeyEvent::character(254)},
                 "\x7F\xFE",
                 2,
                 false},
        EditCase{"Code253IsDropped", {"ab", 1, true}, {KeyEvent::character(253)}, "ab", 1, true},
        // Deleting.
        EditCase{"BackspaceDeletesBefore", {"abc", 2, true}, {BACKSPACE}, "ac", 1, true},
        EditCase{"BackspaceAtZeroDeletesUnder", {"abc", 0, false}, {BACKSPACE}, "bc", 0, false},
        EditCase{"BackspaceOnEmptyLine", {}, {BACKSPACE}, "", 0, false},
        EditCase{"DelDeletesUnder", {"abc", 1, true}, {DEL}, "ac", 1, true},
        EditCase{"DelAtTheEnd", {"abc", 3, false}, {DEL}, "abc", 3, false},
        EditCase{"CtrlEndDeletesToTheEnd", {"abcdef", 2, true}, {CTRL_END}, "ab", 2, false},
        EditCase{"CtrlE", {"abcdef", 4, false}, {ctrl('E')}, "abcd", 4, false},
        EditCase{"EscClears", {"abc", 2, true}, {ESC}, "", 0, false},
        EditCase{"CtrlUClears", {"abc", 2, false}, {ctrl('U')}, "", 0, false},
        // Moving.
        EditCase{"LeftEndsInsert", {"abc", 2, true}, {LEFT}, "abc", 1, false},
        EditCase{"LeftStopsAtZero", {"abc", 0, false}, {LEFT}, "abc", 0, false},
        EditCase{"CtrlBracketIsLeft", {"abc", 2, false}, {KeyEvent::character(29)}, "abc", 1, false},
        EditCase{"RightMoves", {"abc", 1, true}, {RIGHT}, "abc", 2, false},
        EditCase{"RightAtTheEndTypesASpace", {"ab", 2, false}, {RIGHT}, "ab ", 3, false},
        EditCase{"CtrlBackslashIsRight", {"ab", 2, true}, {KeyEvent::character(28)}, "ab ", 3, false},
        EditCase{"End", {"abc", 1, true}, {END}, "abc", 3, false},
        EditCase{"Home", {"abc", 2, false}, {HOME}, "abc", 0, false},
        EditCase{"CtrlKAndCtrlN", {"abc", 2, false}, {ctrl('K'), ctrl('N'), ctrl('K')}, "abc", 0, false},
        EditCase{
            "ExtendedWith224", {"abc", 2, false}, {KeyEvent{KeyEvent::Kind::key, 224, 75}}, "abc", 1, false},
        // Words: runs of 0-9, A-Z, a-z.
        EditCase{
            "WordLeftFromTheEnd", {"one, two  Three", 15, false}, {CTRL_LEFT}, "one, two  Three", 10, false},
        EditCase{"WordLeftTwice",
                 {"one, two  Three", 15, true},
                 {CTRL_LEFT, ctrl('B')},
                 "one, two  Three",
                 5,
                 false},
        EditCase{"WordLeftInsideAWord", {"one two9", 7, false}, {CTRL_LEFT}, "one two9", 4, false},
        EditCase{"WordLeftWithNoWord", {"+-* ", 4, false}, {CTRL_LEFT}, "+-* ", 0, false},
        EditCase{"WordRightInsideAWord", {"one, two", 1, true}, {CTRL_RIGHT}, "one, two", 5, false},
        EditCase{"WordRightTwice", {"one, two", 0, false}, {CTRL_RIGHT, ctrl('F')}, "one, two", 8, false},
        EditCase{"WordRightFromSeparators", {"a _b", 1, false}, {CTRL_RIGHT}, "a _b", 3, false},
        // Tab: to the next multiple of 8 of the position, 1 to 8 spaces.
        EditCase{"TabFromZero", {}, {TAB}, "        ", 8, false},
        EditCase{"TabFromThree", {"abc", 3, false}, {TAB}, "abc     ", 8, false},
        EditCase{"TabFromEight", {"abcdefgh", 8, false}, {TAB}, "abcdefgh        ", 16, false},
        EditCase{"TabOverwrites", {"abcdefghij", 2, false}, {TAB}, "ab      ij", 8, false},
        EditCase{"TabInserts", {"abc", 1, true}, {TAB}, "a       bc", 8, true},
        // Modes and keys that do nothing.
        EditCase{"InsSwitches", {"ab", 1, false}, {INS}, "ab", 1, true},
        EditCase{"InsTwiceAndCtrlR", {"ab", 1, false}, {INS, INS, ctrl('R')}, "ab", 1, true},
        EditCase{"CtrlJEndsInsert", {"ab", 1, true}, {ctrl('J')}, "ab", 1, false},
        EditCase{"FunctionKeysDoNothing", {"ab", 1, true}, {F1, KeyEvent::extended(134)}, "ab", 1, true},
        EditCase{"UnrecognisedScanDoesNothing",
                 {"ab", 1, true},
                 {KeyEvent::extended(28), KeyEvent::extended(76), KeyEvent::extended(141)},
                 "ab",
                 1,
                 true},
        // The bell.
        EditCase{"BellKeys",
                 {"ab", 1, true},
                 {UP, KeyEvent::extended(73), KeyEvent::extended(119), KeyEvent::extended(15),
                  KeyEvent::extended(3), KeyEvent::extended(16), KeyEvent::extended(120),
                  KeyEvent::extended(84), KeyEvent::extended(140), ctrl('G'), ctrl('L'),
                  KeyEvent::character(30), KeyEvent::character(31)},
                 "ab",
                 1,
                 true,
                 13},
        // The limit of 255 codes.
        EditCase{"TypingPastTheLimit", {FULL, 255, false}, typing("b"), FULL, 255, false, 1},
        EditCase{
            "OverwriteAtTheLimit", {FULL, 254, false}, typing("b"), FULL.substr(0, 254) + "b", 255, false},
        EditCase{"InsertAtTheLimit", {FULL, 3, true}, typing("b"), FULL, 3, true, 1},
        EditCase{"RightAtTheLimit", {FULL, 255, false}, {RIGHT}, FULL, 255, false, 1},
        EditCase{"TabPastTheLimitRefusedWhole",
                 {std::string(250, 'a'), 250, false},
                 {TAB},
                 std::string(250, 'a'),
                 250,
                 false,
                 1}),
    CaseName{});

// ---- the value of a line

struct ValueCase {
    const char* name;
    const char* line;
    // nullopt means that the line is refused and must be asked for again; an empty string is an
    // accepted value.
    std::optional<std::string> value;
};

class Values : public testing::TestWithParam<ValueCase> {};

TEST_P(Values, OfALine) { EXPECT_EQ(lineValue(GetParam().line), GetParam().value); }

// Spaces, tabs and newlines are skipped before the value, but only spaces are trimmed after it. A
// quote as the first code left after skipping protects commas and spaces up to the closing quote,
// or to the end of the line when there is none. After a closing quote only spaces may follow, so
// even a tab there refuses the line. Outside quotes a comma refuses it wherever it stands.
INSTANTIATE_TEST_SUITE_P(
    LineInput, Values,
    testing::Values(ValueCase{"Empty", "", ""}, ValueCase{"OnlySpaces", "    ", ""},
                    ValueCase{"TabNewlineAndSpace", "\t\n ", ""}, ValueCase{"Plain", "abc", "abc"},
                    ValueCase{"SpacesAroundTrimmed", "  abc  ", "abc"},
                    ValueCase{"LeadingTabAndNewlineSkipped", "\t\nabc", "abc"},
                    ValueCase{"InnerSpaceKept", "a b ", "a b"},
                    ValueCase{"TrailingTabKept", "abc\t", "abc\t"},  // only spaces are trimmed
                    // A quote after the start is a code like any.
                    ValueCase{"QuoteAfterTheStartIsACode", "ab\"c", "ab\"c"},
                    ValueCase{"CommaRefused", "a,b", std::nullopt},
                    ValueCase{"TrailingCommaRefused", "abc,", std::nullopt},
                    ValueCase{"LoneCommaRefused", ",", std::nullopt},
                    ValueCase{"QuotedComma", "\"a,b\"", "a,b"},
                    ValueCase{"QuotedWithSpacesAround", "  \"a,b\"   ", "a,b"},
                    ValueCase{"SpacesInsideQuotesKept", "\" in side \"", " in side "},
                    ValueCase{"EmptyQuotes", "\"\"", ""},
                    ValueCase{"UnclosedQuoteRunsToTheEnd", "\"unclosed, to the end ",
                              "unclosed, to the end "},
                    ValueCase{"TextAfterTheClosingQuoteRefused", "\"a,b\" x", std::nullopt},
                    ValueCase{"CommaAfterTheClosingQuoteRefused", "\"a\",b", std::nullopt},
                    ValueCase{"TabAfterTheClosingQuoteRefused", "\"a\"\t", std::nullopt}),
    CaseName{});

// ---- on the screen

// A headless machine in the graphics mode whose keys are already pressed or come one per wait.
struct Prompted : ScriptedMachine {
    // Each event becomes one step of the script, with no fixed clock. The graphics mode is entered
    // here, so the tests start with the screen ready.
    explicit Prompted(const std::vector<KeyEvent>& script = {})
        : ScriptedMachine(ScriptedRun{{script.begin(), script.end()}, std::nullopt}) {
        setGraphicsMode(m);
    }
    // Puts the keys in the queue of the host beneath the scripted layer, before the script is
    // asked for any. Use this to test keys taken together, and the script for keys that must be
    // handled one at a time.
    void press(const std::vector<KeyEvent>& keys) {
        for (const KeyEvent& k : keys) host.pressKey(k);
    }
};

TEST(ReadLine, EnterAtOnceGivesTheEmptyString) {
    Prompted t{{ENTER}};
    EXPECT_EQ(readLine(t.m, "PRESS ENTER CONTINUE..."), "");
    EXPECT_EQ(rowText(t.m.screen, 1), "PRESS ENTER CONTINUE...");
    // The cursor is given as row, then column, both counted from 1. Enter leaves it at the start
    // of the row after the line.
    EXPECT_EQ(t.m.screen.cursor, (TextCursor{2, 1}));
}

TEST(ReadLine, RefusedLineIsAskedForAgain) {
    Prompted t{typing("a,b") + std::vector{ENTER} + typing("\"a,b\"") + std::vector{ENTER}};
    locateCursor(t.m, 3, 1);
    EXPECT_EQ(readLine(t.m, "? "), "a,b");
    EXPECT_EQ(rowText(t.m.screen, 3), "? a,b");
    // Enter moves to row 4 and the message goes one row further down, so a refused line uses three
    // rows before the prompt comes again on row 6.
    EXPECT_EQ(rowText(t.m.screen, 4), "");
    EXPECT_EQ(rowText(t.m.screen, 5), "Redo from start");
    EXPECT_EQ(rowText(t.m.screen, 6), "? \"a,b\"");
    EXPECT_EQ(t.m.screen.cursor, (TextCursor{7, 1}));
}

TEST(ReadLine, EditsAreShownAndCellsNoLongerCoveredBlanked) {
    // The line goes from "abcd" with the position at 2 to "abXcd", then Home and Del give "bXcd",
    // and End and Backspace give "bXc". It is now shorter than it was, so the cells that held its
    // old end must be blanked for the row check to pass.
    Prompted t{typing("abcd") + std::vector{LEFT, LEFT, INS} + typing("X") +
               std::vector{HOME, DEL, END, BACKSPACE, ENTER}};
    EXPECT_EQ(readLine(t.m, ">"), "bXc");
    EXPECT_EQ(rowText(t.m.screen, 1), ">bXc");
}

TEST(ReadLine, EveryCodeOfTheLineIsAGlyph) {
    // Ctrl+Y is code 25. The tab then starts at position 1 and adds 7 spaces to reach 8, where
    // Ctrl+A puts code 1.
    Prompted t{{ctrl('Y'), TAB, ctrl('A'), ENTER}};
    EXPECT_EQ(readLine(t.m, ""), "\x19       \x01");
    // Code 25 is the down arrow, not a cursor move; the tab's spaces are blank cells.
    EXPECT_EQ(rowText(t.m.screen, 1), "\x19       \x01");
}

TEST(ReadLine, LongLineWrapsAfterColumnEighty) {
    std::string typed(100, 'a');
    typed[56] = 'b';  // the last code on the prompt's row
    typed[57] = 'c';  // the first on the next
    Prompted t{typing(typed) + std::vector{ENTER}};
    EXPECT_EQ(readLine(t.m, "PRESS ENTER CONTINUE..."), typed);
    // The prompt takes 23 of the 80 columns, which leaves 57 for the text; the other 43 codes go
    // to row 2.
    EXPECT_EQ(rowText(t.m.screen, 1), "PRESS ENTER CONTINUE..." + typed.substr(0, 57));
    EXPECT_EQ(rowText(t.m.screen, 2), typed.substr(57));
    EXPECT_EQ(t.m.screen.cursor, (TextCursor{3, 1}));
}

// On row 24 the wrap scrolls the screen; the start of the line moves up with it, so a later
// change at the start lands on row 23.
TEST(ReadLine, ScrollingMovesTheStartOfTheLineUp) {
    // The prompt and the 80 codes need 82 columns, two more than a row has. After Home the "Z"
    // overwrites the first code, and Ctrl+End removes the 79 behind it, on both rows.
    Prompted t{typing(std::string(80, 'a')) + std::vector{HOME} + typing("Z") + std::vector{CTRL_END, ENTER}};
    locateCursor(t.m, 1, 1);
    writeCharacters(t.m, "top");
    locateCursor(t.m, 24, 1);
    EXPECT_EQ(readLine(t.m, "> "), "Z");
    EXPECT_EQ(rowText(t.m.screen, 23), "> Z");
    EXPECT_EQ(rowText(t.m.screen, 24), "");  // blanked when the line shrank
    EXPECT_EQ(rowText(t.m.screen, 1), "");   // "top" scrolled away
    EXPECT_EQ(t.m.screen.cursor, (TextCursor{24, 1}));
}

TEST(ReadLine, TypingPastTheLimitRingsTheBell) {
    Prompted t{typing(std::string(LINE_LIMIT, 'a')) + typing("bb") + std::vector{ENTER}};
    EXPECT_EQ(readLine(t.m, ""), std::string(LINE_LIMIT, 'a'));
    // Script keys come one per wait, so each "b" is refused on its own and rings its own bell.
    EXPECT_EQ(t.host.bells(), 2);
}

// Keys already queued are placed in groups of up to 16; the group that would pass the limit
// is refused whole, with one bell, and the next group still fits.
TEST(ReadLine, QueuedKeysArePlacedInGroups) {
    Prompted t{{ENTER}};
    t.press(typing(std::string(260, 'a')));
    // Fifteen groups of 16 make 240 codes. The sixteenth would make 256 and is refused, and the
    // last 4 of the 260 keys then fit, which gives 244.
    EXPECT_EQ(readLine(t.m, ""), std::string(15 * 16 + 4, 'a'));
    EXPECT_EQ(t.host.bells(), 1);
}

TEST(ReadLine, AKeyThatDoesNotTypeClosesTheGroupAndStillActs) {
    Prompted t{{ENTER}};
    // End closes a group of 10 after fifteen full ones, so all 250 codes are placed. The ten "b"
    // then form a group of their own, which would reach 260 and is refused with one bell. Without
    // End, the last "a" codes would share a group with the first "b" codes and be refused with
    // them.
    t.press(typing(std::string(250, 'a')) + std::vector{END} + typing(std::string(10, 'b')));
    EXPECT_EQ(readLine(t.m, ""), std::string(250, 'a'));
    EXPECT_EQ(t.host.bells(), 1);

    Prompted u{{ENTER}};
    // Both Left keys act between the groups, so the "X" overwrites at position 1. Were typed keys
    // gathered past them, it would land after "abc".
    u.press(typing("abc") + std::vector{LEFT, LEFT} + typing("X"));
    EXPECT_EQ(readLine(u.m, ""), "aXc");
}

// A host that keeps the screen as it was at every wait for a key.
class WatchingPlatform final : public NullPlatform {
public:
    explicit WatchingPlatform(std::vector<KeyEvent> keys) : keys_(std::move(keys)) {}
    // Must be set before the first wait for a key, which copies from it. It cannot be given to the
    // constructor, because the machine that owns the screen is built on this platform.
    const Screen* screen = nullptr;
    std::vector<Screen> seen;

    std::optional<KeyEvent> nextKey(Wait wait) override {
        // A poll that does not wait finds nothing, so the editor gets one key per wait and cannot
        // group them. Polls also leave no copy in `seen`.
        if (wait == Wait::no) return std::nullopt;
        // The copy is made before the key is handed out, so seen[i] shows the screen as it was
        // before key i acted.
        seen.push_back(*screen);
        // Once the keys are used up, a further wait is answered with the event that quits the run,
        // so that a test cannot wait without end.
        if (next_ == keys_.size()) return KeyEvent::quitRun();
        return keys_[next_++];
    }

private:
    std::vector<KeyEvent> keys_;
    std::size_t next_ = 0;
};

// The attributes of one text cell, row by row.
std::vector<Attribute> cellOf(const Screen& s, TextCursor c) {
    std::vector<Attribute> cell;
    for (int y = 0; y < CELL_HEIGHT; ++y)
        for (int x = 0; x < CELL_WIDTH; ++x)
            cell.push_back(s.at((c.column - 1) * CELL_WIDTH + x, (c.row - 1) * CELL_HEIGHT + y));
    return cell;
}

// A cell as `under` with the glyph of `mark` combined into it by exclusive-or.
std::vector<Attribute> marked(std::vector<Attribute> under, std::uint8_t mark, Attribute a) {
    const Glyph& g = glyphOf(mark);
    for (int y = 0; y < CELL_HEIGHT; ++y)
        for (int x = 0; x < CELL_WIDTH; ++x)
            if ((g[y] >> (7 - x)) & 1) under[y * CELL_WIDTH + x] ^= a;
    return under;
}

TEST(ReadLine, CursorMarkIsExclusiveOrAndLeavesTheCellAsItWas) {
    // Five keys give five copies: overwrite mode at the start, insert mode, after the "a", back in
    // overwrite mode, and after Left on the typed code.
    WatchingPlatform host{{INS, key('a'), INS, LEFT, ENTER}};
    Machine m{host};
    host.screen = &m.screen;
    setGraphicsMode(m);
    // A ground other than 0 tells exclusive-or from plain painting: where a pixel holds 5, a mark
    // in attribute 14 must show 5 ^ 14 = 11.
    m.screen.raster.fill(5);
    setColors(m, 14, 0);
    writeCharacters(m, ">");
    const TextCursor start{1, 2};
    // Taken before readLine runs, so it holds the cell without a mark. With an empty prompt the
    // line starts in this very cell.
    const std::vector<Attribute> painted = cellOf(m.screen, start);

    EXPECT_EQ(readLine(m, ""), "a");
    // ASSERT stops the test here if copies are missing, since the checks below index up to
    // seen[4].
    ASSERT_EQ(host.seen.size(), 5u);
    // Overwrite mode: the full block on the painted cell, in the text attribute.
    EXPECT_EQ(host.seen[0].cursor, start);
    EXPECT_EQ(cellOf(host.seen[0], start), marked(painted, 219, 14));
    // Insert mode: the lower half block.
    EXPECT_EQ(cellOf(host.seen[1], start), marked(painted, 220, 14));
    // After typing, the mark sits on the next cell; the typed cell shows only its glyph.
    const TextCursor next{1, 3};
    EXPECT_EQ(host.seen[2].cursor, next);
    EXPECT_EQ(cellOf(host.seen[2], next), marked(painted, 220, 14));
    // m.screen is by now the finished screen with no mark on it, so it serves as the reference for
    // the typed glyph alone.
    EXPECT_EQ(cellOf(host.seen[2], start), cellOf(m.screen, start));
    // Back on the typed code after Left.
    EXPECT_EQ(host.seen[4].cursor, start);
    EXPECT_EQ(cellOf(host.seen[4], start), marked(cellOf(m.screen, start), 219, 14));
    // No mark once the line is read: the cell after the text is as it was painted.
    EXPECT_EQ(cellOf(m.screen, next), painted);
}

// The labels stand 8 columns apart, so the tenth starts at column 73. The blanks after it are left
// out, as in the other rows compared through rowText.
const std::string LABELS = "1       2       3       4       5       6       7       8       9       10";

// Checks pixels, so a stray mark counts as well as a character. Rows count from 1: row 25 covers
// the pixel lines from 24 * CELL_HEIGHT up to, but not including, 25 * CELL_HEIGHT.
bool rowIsBlank(const Screen& s, int row) {
    for (int y = (row - 1) * CELL_HEIGHT; y < row * CELL_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            if (s.at(x, y) != 0) return false;
    return true;
}

TEST(ReadLine, CtrlTSwitchesTheFunctionKeyRow) {
    // Each readLine takes one Ctrl+T and one Enter, so the first call turns the row on and the
    // second turns it off.
    Prompted t{{ctrl('T'), ENTER, ctrl('T'), ENTER}};
    TextCursor before = t.m.screen.cursor;
    EXPECT_EQ(readLine(t.m, ""), "");
    EXPECT_TRUE(t.m.screen.functionKeyRow);
    EXPECT_EQ(rowText(t.m.screen, 25), LABELS);
    // Writing row 25 must not carry the cursor along: only Enter moves it, to the next row. The
    // cast is needed because row + 1 is an int, which braces do not narrow.
    EXPECT_EQ(t.m.screen.cursor, (TextCursor{static_cast<std::uint8_t>(before.row + 1), 1}));

    // The row is written again after every clear, and row 25 belongs to it.
    clearScreen(t.m);
    EXPECT_EQ(rowText(t.m.screen, 25), LABELS);
    EXPECT_TRUE(rowIsBlank(t.m.screen, 24));
    // While the labels are shown, row 25 cannot be chosen for text. The same call goes through at
    // the end of the test, once the row is off.
    EXPECT_EQ(faultOf([&] { locateCursor(t.m, 25, 1); }), FAULT_ILLEGAL_FUNCTION_CALL);

    EXPECT_EQ(readLine(t.m, ""), "");
    EXPECT_FALSE(t.m.screen.functionKeyRow);
    EXPECT_TRUE(rowIsBlank(t.m.screen, 25));
    EXPECT_EQ(faultOf([&] { locateCursor(t.m, 25, 1); }), std::nullopt);
}

// ---- the break

struct BreakCase {
    const char* name;
    KeyEvent key;
};

class Breaks : public testing::TestWithParam<BreakCase> {};

TEST_P(Breaks, EndTheRunWithTheCursorAfterTheText) {
    Prompted t;
    t.press(typing("abc") + std::vector{LEFT, LEFT, GetParam().key} + typing("xyz"));
    writeCharacters(t.m, "PROMPT");
    EXPECT_EQ(faultOf([&] { readLine(t.m, "? "); }), FAULT_BREAK);
    // "PROMPT" takes 6 columns, "? " 2 and "abc" 3, so the cursor ends in column 12. The two Left
    // keys had put it back on the "b", so the break has to move it past the text before the run
    // ends.
    EXPECT_EQ(t.m.screen.cursor, (TextCursor{1, 12}));
    EXPECT_EQ(rowText(t.m.screen, 1), "PROMPT? abc");
    // The keys typed after the break are gone.
    EXPECT_EQ(t.platform.nextKey(Wait::no), std::nullopt);
}

// The break reaches the editor in two forms, as code 3 and as an event of its own, and both must
// end the run alike.
INSTANTIATE_TEST_SUITE_P(LineInput, Breaks,
                         testing::Values(BreakCase{"CtrlC", ctrl('C')},
                                         BreakCase{"CtrlBreak", KeyEvent::breakKey()}),
                         CaseName{});

// ---- redirected standard input

struct Redirected : Prompted {
    // Both the flag and the input are set after the base is built and before the first readLine,
    // which then takes its line from the input. The script stays empty.
    explicit Redirected(std::string input) {
        m.streams.inputRedirected = true;
        host.setInput(std::move(input));
    }
};

TEST(RedirectedInput, LinesEndAtReturnLineFeedOrBoth) {
    // The line feed after "hello" belongs to the return before it and gives no line. After "world"
    // the line feed ends the line by itself, so the return behind it ends an empty one, which uses
    // row 3.
    Redirected t{"hello\r\nworld\n\rlast\r"};
    EXPECT_EQ(readLine(t.m, "? "), "hello");
    EXPECT_EQ(readLine(t.m, "? "), "world");
    EXPECT_EQ(readLine(t.m, "? "), "");  // LF then CR: two line ends
    EXPECT_EQ(readLine(t.m, "? "), "last");
    EXPECT_EQ(rowText(t.m.screen, 1), "? hello");
    EXPECT_EQ(rowText(t.m.screen, 2), "? world");
    EXPECT_EQ(rowText(t.m.screen, 4), "? last");
    EXPECT_EQ(t.m.screen.cursor, (TextCursor{5, 1}));
    // The input stops right after a line end, so there is no line left to give, and the call
    // faults instead of returning an empty string.
    EXPECT_EQ(faultOf([&] { readLine(t.m, "? "); }), FAULT_INPUT_PAST_END);
}

TEST(RedirectedInput, EndBeforeALineEndIsFaultSixtyTwo) {
    Redirected t{"abc"};
    EXPECT_EQ(faultOf([&] { readLine(t.m, "? "); }), FAULT_INPUT_PAST_END);
    // The codes read before the input ran out are already on the screen when the fault comes.
    EXPECT_EQ(rowText(t.m.screen, 1), "? abc");
}

TEST(RedirectedInput, RefusedLineTakesTheNextOne) {
    Redirected t{"a,b\n\"a,b\"\n"};
    EXPECT_EQ(readLine(t.m, "? "), "a,b");
    // The message stands two rows below the refused line, as it does with typed keys.
    EXPECT_EQ(rowText(t.m.screen, 3), "Redo from start");
    EXPECT_EQ(rowText(t.m.screen, 4), "? \"a,b\"");
}

TEST(RedirectedInput, CodesAreTakenAsTheyAreUpToTheLimit) {
    // Backspace and tab do not edit here but are stored as codes 8 and 9. With "x" they take 3 of
    // the 255 places, so 252 of the "a" codes fit.
    Redirected t{std::string("\x08x\t") + std::string(LINE_LIMIT, 'a') + "\n"};
    EXPECT_EQ(readLine(t.m, ""), std::string("\x08x\t") + std::string(LINE_LIMIT - 3, 'a'));
    // The last three "a" codes find the line full. Each rings the bell by itself, unlike queued
    // keys, which are refused as a group.
    EXPECT_EQ(t.host.bells(), 3);
}

}  // namespace
