// The descriptions of the screens: what the game reports, said screen by screen as it plays
// under a script with the screen unseen, the words of the pieces, the screen again on request,
// and a run told of its screens drawing the same pictures as one that is not.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "case_name.h"
#include "game/flow.h"
#include "machine_fixture.h"
#include "platform/input/typing.h"
#include "platform/run/narration.h"
#include "services/faults.h"
#include "test_platforms.h"

namespace {

// Plays the game under scripted keys on a headless host at a fixed clock time, and compares what a
// Narration says with the expected texts. The game reports its screens to the narrator set on its
// Machine; the narration turns them into Descriptions and hands them to a sink, which keeps them
// in order for the checks. Tables of scripts cover the opening page and prompt, the room and the
// briefcase, while smaller tests call the narration, the text conversion or the script reader
// directly. Two further tests compare the pictures of runs with and without a narrator and push
// random keys through the whole game.
constexpr TimeOfDay NOON{12, 0, 0, 0};

// Keeps what is said.
struct Heard final : DescriptionSink {
    // Grows in the order of the calls and is not cleared between them, so its indexes and its tail
    // follow the order of speaking.
    std::vector<Description> said;
    void say(const Description& description) override { said.push_back(description); }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Description& d : said) out.push_back(d.text);
        return out;
    }
    // The last `count` texts said (all of them when there are fewer).
    std::vector<std::string> last(std::size_t count) const {
        // Held in a local because both iterators of the returned range must come from the same
        // vector; two calls to texts() would give two.
        std::vector<std::string> all = texts();
        return {all.end() - static_cast<std::ptrdiff_t>(std::min(count, all.size())), all.end()};
    }
};

// The game under a script, told to a narration; <describe> says the screen again.
struct NarratedRun {
    // The order of these members matters: the narration refers to heard, the scripted platform to
    // host, and the machine to platform. Members are built from top to bottom and destroyed in
    // reverse, so whatever is referred to outlives its user.
    Heard heard;
    Narration narration{heard};
    HeadlessPlatform host;
    ScriptedPlatform platform;
    Machine m{platform};

    // The describer lambda holds this, so a NarratedRun must stay where it was built; a copy or a
    // move would leave the lambda pointing at the old object. The narration is built before the
    // platform, so it is ready by the time a script step can call it.
    explicit NarratedRun(std::string_view keys, HeadlessOptions options = {})
        : host(options), platform(host, scriptedRun(keys, NOON), writePicturePng, nullptr, [this] {
              narration.describeScreen();
          }) {
        // Connects the game to the narration, and has to happen before play(), or the first
        // screens would go unsaid.
        m.narrator = &narration;
    }
    // Returns when the program ends. A script that simply runs out ends it too, which is why
    // scripts without x or a break still finish.
    NarratedRun& play() {
        startProgram(m);
        return *this;
    }
};

struct ScreenCase {
    // Becomes part of the test's name, where gtest takes only letters, digits and underscores and
    // wants no duplicates within one instantiation. WholeOnRequest can stand in both Room and
    // Briefcase because their prefixes differ.
    std::string name;
    std::string keys;
    // The last descriptions of the run, in order.
    std::vector<std::string> said;
};

// The distance to the north wall is the row less one: row 10 leaves 9 cells. Shared by the cases
// that see the room before anything has moved.
const std::string ROOM_AT_START =
    "In the room, facing north, heading 1 of 20, at column 10, row 10 of 20. Ahead: north wall in 9 cells.";

class Screens : public testing::TestWithParam<ScreenCase> {};

}  // namespace

// Compares only the tail of what was said, so a case lists the lines its last keys cause and can
// leave out the page that precedes them.
TEST_P(Screens, SayWhatChanged) {
    const ScreenCase& c = GetParam();
    NarratedRun run(c.keys);
    run.play();
    // Asks for one text more than the case lists, then drops one from either end. For "ab<Esc>"
    // the last three are "b", "Cleared" and the end, and the end goes. When the case itself
    // finishes with the end, or the run finished with another text such as the break's key prompt,
    // the extra text is the oldest one and goes from the front.
    std::vector<std::string> said = run.heard.last(c.said.size() + 1);
    // Every run ends with the end said; the case's own lines come before it, unless the case
    // is about the end.
    if (said.back() == "The game is over." && c.said.back() != "The game is over.") said.pop_back();
    else said.erase(said.begin());
    EXPECT_EQ(said, c.said) << c.keys;
}

// Typing at the prompt is told by what changed: a typed character by itself, a deletion by the
// character lost, a cursor move by the character it lands on. Characters that are hard to hear,
// such as the comma, are said by name. In a script <lt> stands for the character "<", which would
// otherwise open a key name.
INSTANTIATE_TEST_SUITE_P(
    Intro, Screens,
    testing::Values(
        ScreenCase{"ThePageRowByRowThenThePrompt",
                   "",
                   {"I THINK YOU'LL LIKE THE BRIEFCASE...", "x: exit b: inventory", "PRESS ENTER CONTINUE...",
                    "The game is over."}},
        ScreenCase{"EachCharacterAsTyped", "a <lt>,\"9", {"a", "space", "<", "comma", "quote", "9"}},
        ScreenCase{"ACharacterDeleted", "abc<Backspace>", {"c", "Deleted c"}},
        ScreenCase{"TheCursorOntoACharacter", "abc<Home><Right>", {"On a", "On b"}},
        ScreenCase{"TheCursorToTheEnd", "abc<Home><End>", {"On a", "End of line"}},
        ScreenCase{"TheInsertModeOnAndOff", "<Ins><Ins>", {"Insert", "Overwrite"}},
        ScreenCase{"ATypedCharacterInserted", "ac<Left><Ins>b", {"On c", "Insert", "b"}},
        ScreenCase{"TheLineCleared", "ab<Esc>", {"b", "Cleared"}},
        ScreenCase{"ARefusedLineIsAskedForAgain",
                   "a,b<Enter>",
                   {"b", "Redo from start", "PRESS ENTER CONTINUE..."}},
        ScreenCase{"TheWholeLineOnRequest",
                   "ab<describe>",
                   {"x: exit b: inventory", "PRESS ENTER CONTINUE...", "Typed: ab"}},
        ScreenCase{"NothingTypedOnRequest", "<describe>", {"PRESS ENTER CONTINUE...", "Nothing typed."}},
        ScreenCase{"TheBreakAndItsKeyPrompt",
                   "ab<Ctrl+C>",
                   {"b", "*Break*", "Hit any key to return to system"}}),
    CaseName());

// From heading 1 at row 10 a step north takes two rows, so four steps reach row 2 and the fifth is
// cut short at row 1. A sixth changes nothing and is told as "No move", as is a key without a use.
// A left turn adds one to the heading and a right turn takes one off, wrapping from 1 to 20. At
// column 10 of 20 the west wall is 9 cells away and the east wall 10.
INSTANTIATE_TEST_SUITE_P(
    Room, Screens,
    testing::Values(
        ScreenCase{"WholeOnEntering", "ok<Enter>", {"k", ROOM_AT_START}},
        ScreenCase{
            "ATurnLeftRaisesTheHeading",
            "<Enter><Left>",
            {"Heading 2, facing north-north-west. Ahead: north wall in 9 cells, west wall in 9 cells."}},
        ScreenCase{
            "ATurnRightFromHeadingOne",
            "<Enter><Right>",
            {"Heading 20, facing north-north-east. Ahead: north wall in 9 cells, east wall in 10 cells."}},
        ScreenCase{"AFacingAlongOneAxis",
                   "<Enter><Left><Left><Left><Left><Left>",
                   {"Heading 6, facing west. Ahead: west wall in 9 cells."}},
        ScreenCase{"AStepForward", "<Enter><Up>", {"Column 10, row 8. Ahead: north wall in 7 cells."}},
        ScreenCase{"AStepBack", "<Enter><Down>", {"Column 10, row 12. Ahead: north wall in 11 cells."}},
        ScreenCase{"ThePlaceNextToTheWall",
                   "<Enter><Up><Up><Up><Up>",
                   {"Column 10, row 2. Ahead: north wall in 1 cell."}},
        ScreenCase{"AStepClampedAgainstTheWall",
                   "<Enter><Up><Up><Up><Up><Up>",
                   {"Column 10, row 1. Ahead: against the north wall."}},
        ScreenCase{"AStepThatMovesNothing",
                   "<Enter><Up><Up><Up><Up><Up><Up>",
                   {"No move from column 10, row 1. Ahead: against the north wall."}},
        ScreenCase{"AKeyThatDoesNothing",
                   "<Enter>q",
                   {"No move from column 10, row 10. Ahead: north wall in 9 cells."}},
        ScreenCase{
            "WholeOnRequest",
            "<Enter><Up><describe>",
            {"Column 10, row 8. Ahead: north wall in 7 cells.",
             "In the room, facing north, heading 1 of 20, at column 10, row 8 of 20. Ahead: north wall in 7 "
             "cells."}},
        ScreenCase{"TheEndByX", "<Enter>x", {ROOM_AT_START, "The game is over."}}),
    CaseName());

// The items form a ring of nine, so one Left from Coke, item 1, lands on Exit, item 9, and three
// land on Ammo, item 7. In the last case the space at the end of the script is a key: it selects
// Exit, and the room returns with the step made before opening, at row 8.
INSTANTIATE_TEST_SUITE_P(
    Briefcase, Screens,
    testing::Values(
        ScreenCase{"OpeningAtCoke",
                   "<Enter>b",
                   {"Briefcase open. MY BRIEFCASE: Space Bar Selects.",
                    "Coke, item 1 of 9. You have 5 lines left. Picture: a line of white powder."}},
        ScreenCase{"Heroin",
                   "<Enter>b<Right>",
                   {"Heroin, item 2 of 9. You have 5 fixes left. Picture: a syringe."}},
        ScreenCase{"Speed",
                   "<Enter>b<Right><Right>",
                   {"Speed, item 3 of 9. You have 5 lines left. Picture: a line of grey powder."}},
        ScreenCase{"Pot",
                   "<Enter>b<Right><Right><Right>",
                   {"Pot, item 4 of 9. You have 10 joints left. Picture: a stack of 10 joints."}},
        // 50 tabs, of which the stack shows 23.
        ScreenCase{
            "Acid",
            "<Enter>b<Right><Right><Right><Right>",
            {"Acid, item 5 of 9. You have 50 hits left. Picture: a column of 23 tabs in many colours."}},
        ScreenCase{"Smokes",
                   "<Enter>b<Right><Right><Right><Right><Right>",
                   {"Smokes, item 6 of 9. You have 20 cigarettes left. Picture: a stack of 20 cigarettes."}},
        ScreenCase{"Ammo", "<Enter>b<Left><Left><Left>", {"Ammo, item 7 of 9. Nothing shown."}},
        ScreenCase{"Weapons", "<Enter>b<Left><Left>", {"Weapons, item 8 of 9. Nothing shown."}},
        ScreenCase{"ExitLeftOfCoke", "<Enter>b<Left>", {"Exit, item 9 of 9. Nothing shown."}},
        ScreenCase{"AKeyThatSelectsNothingSaysTheItemAgain",
                   "<Enter>bq",
                   {"Coke, item 1 of 9. You have 5 lines left. Picture: a line of white powder.",
                    "Coke, item 1 of 9. You have 5 lines left. Picture: a line of white powder."}},
        ScreenCase{"WholeOnRequest",
                   "<Enter>b<Right><describe>",
                   {"Heroin, item 2 of 9. You have 5 fixes left. Picture: a syringe.",
                    "Briefcase open. MY BRIEFCASE: Space Bar Selects.",
                    "Heroin, item 2 of 9. You have 5 fixes left. Picture: a syringe."}},
        ScreenCase{
            "ClosingGoesBackToTheWholeRoom",
            "<Enter><Up>b<Left> ",
            {"Exit, item 9 of 9. Nothing shown.",
             "In the room, facing north, heading 1 of 20, at column 10, row 8 of 20. Ahead: north wall in 7 "
             "cells."}}),
    CaseName());

// Checks the interrupt flag of the whole run in order, so one description more or less anywhere
// shifts the list and fails the test.
TEST(Narration, ANewScreenAndAStepInterruptTypingQueues) {
    NarratedRun run("ab<Enter><Up>b<Right>");
    run.play();
    std::vector<bool> interrupts;
    for (const Description& d : run.heard.said) interrupts.push_back(d.interrupts);
    // The page's first row, the rest of it, the prompt, a, b, the room, the step, the
    // briefcase's title and first item, the next item, the end (the script used up).
    std::vector<bool> expected = {true};
    // These 13 are the page's remaining rows, which wait for the first row instead of cutting it
    // off. With that first row and the nine entries below, the run makes 23 descriptions, and a
    // change in the number of spoken rows must change this count.
    expected.insert(expected.end(), 13, false);
    expected.insert(expected.end(), {false, false, false, true, true, true, false, true, true});
    EXPECT_EQ(interrupts, expected) << testing::PrintToString(run.heard.texts());
}

// The body raises the fault at once, so no screen is told first and the texts are exactly the
// report and its prompt.
TEST(Narration, AFaultReportWithItsKeyPrompt) {
    NarratedRun run("k");
    // Taken once and used both for raising the fault and for the expected address; a second
    // current() on another line would name a different place.
    const std::source_location site = std::source_location::current();
    runToEnd(run.m, [&](Machine&) { raiseFault(FAULT_ILLEGAL_FUNCTION_CALL, site); });
    FaultAddress at = faultAddress(site);
    // Four hex digits, a colon, four more and the terminating zero fill the ten bytes exactly.
    char address[10];
    std::snprintf(address, sizeof address, "%04X:%04X", at.segment, at.offset);
    EXPECT_EQ(run.heard.texts(),
              (std::vector<std::string>{std::string("Illegal function call in module TEST at address ") +
                                            address,
                                        "Hit any key to return to system"}));
}

// With redirected output the report stands alone, with no key prompt after it. Only the start of
// the text is compared, since the address depends on where in the source the fault is raised.
TEST(Narration, AFaultReportWithoutAKeyPromptWhenTheOutputIsRedirected) {
    NarratedRun run("k", {.streams = {.outputRedirected = true}});
    runToEnd(run.m, [&](Machine&) { raiseFault(FAULT_OVERFLOW, std::source_location::current()); });
    ASSERT_EQ(run.heard.said.size(), 1u);
    EXPECT_TRUE(run.heard.said[0].text.starts_with("Overflow in module TEST at address "));
}

// ended() says the message and then its prompt, and the request says both again, hence four texts.
// The narration must therefore keep the ending after telling it.
TEST(Narration, TheEndOnRequest) {
    Heard heard;
    Narration narration(heard);
    narration.ended({FAULT_BREAK, "*Break*", "Hit any key to return to system"});
    narration.describeScreen();
    EXPECT_EQ(heard.texts(), (std::vector<std::string>{"*Break*", "Hit any key to return to system",
                                                       "*Break*", "Hit any key to return to system"}));
}

// A request may come before any screen has been reported, and it gets a sentence of its own
// instead of silence.
TEST(Narration, NothingShownYet) {
    Heard heard;
    Narration narration(heard);
    narration.describeScreen();
    EXPECT_EQ(heard.texts(), std::vector<std::string>{"Nothing is shown yet."});
}

TEST(Narration, ABellThatChangesNothingSaysNothing) {
    Heard heard;
    Narration narration(heard);
    narration.prompt("?");
    narration.lineEdited("a", 1, false);
    // Repeats the previous call exactly. The narration compares the new line with the one it last
    // knew and, finding no difference, says nothing, so "a" is heard once.
    narration.lineEdited("a", 1, false);
    EXPECT_EQ(heard.texts(), (std::vector<std::string>{"?", "a"}));
}

TEST(Narration, TypedCodesAreSaidAsTheScreenShowsThem) {
    Heard heard;
    Narration narration(heard);
    narration.prompt("");
    // Two characters arrive in one edit and are said together with a space between them. The codes
    // are those of the PC character set, where 0x01 is a smiling face and 0xE1 a sharp s, and they
    // come out as UTF-8.
    narration.lineEdited("\x01\xE1", 2, false);
    EXPECT_EQ(heard.texts().back(), "\u263A \u00DF");
}

TEST(SpokenText, RunsOfSpacesAndDashes) {
    struct Case {
        const char* codes;
        const char* said;
    };
    // A run of spaces shrinks to one and those at the ends vanish, so a text of spaces alone
    // becomes empty. A run of dashes, with the arrow head that may follow it, turns into a colon
    // and a space, while the single hyphen in "VORNHAM-HIGH" stays.
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"You have  5  lines left", "You have 5 lines left"},
        {"x------exit              b------inventory", "x: exit b: inventory"},
        {"MY BRIEFCASE----->Space Bar Selects", "MY BRIEFCASE: Space Bar Selects"},
        {"VORNHAM-HIGH LIFE", "VORNHAM-HIGH LIFE"},
        {"module TEST     at address", "module TEST at address"},
        {"  padded  ", "padded"},
        {"\x18\x19", "\u2191\u2193"},
    };
    for (const Case& c : cases) EXPECT_EQ(spokenText(c.codes), c.said) << c.codes;
}

// Columns grow to the east and rows to the south, so a negative row points north. The larger part
// leads the name: (-2, -1) is mostly west and gives "west-north-west", (-1, -2) gives
// "north-north-west", and equal parts such as (-1, -1) give the plain diagonal "north-west".
TEST(StepDirection, TheSixteenWindsOfTheSteps) {
    struct Case {
        int column, row;
        const char* direction;
    };
    const Case cases[] = {
        {0, -2, "north"},       {-1, -2, "north-north-west"}, {-2, -1, "west-north-west"},
        {-2, 0, "west"},        {-2, 1, "west-south-west"},   {-1, 2, "south-south-west"},
        {0, 2, "south"},        {1, 2, "south-south-east"},   {2, 1, "east-south-east"},
        {2, 0, "east"},         {2, -1, "east-north-east"},   {1, -2, "north-north-east"},
        {-1, -1, "north-west"}, {1, 1, "south-east"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stepDirection(c.column, c.row), c.direction) << c.column << "," << c.row;
}

namespace {

// Every picture a host was shown, in order.
struct Shown final : ForwardingPlatform {
    using ForwardingPlatform::ForwardingPlatform;
    std::vector<Picture> pictures;
    void present(const Picture& picture) override {
        // Recorded before it is passed on, as a copy, because the reference is only lent for the
        // call.
        pictures.push_back(picture);
        ForwardingPlatform::present(picture);
    }
};

// Shown sits between the scripted platform and the headless one, so it receives what the game
// presents. The narration is built either way and only connected when asked for, which leaves the
// narrator as the sole difference between two runs of the same keys.
std::vector<Picture> picturesOf(std::string_view keys, bool narrated) {
    HeadlessPlatform headless;
    Shown host(headless);
    ScriptedPlatform platform(host, scriptedRun(keys, NOON), writePicturePng);
    Heard heard;
    Narration narration(heard);
    Machine m(platform);
    if (narrated) m.narrator = &narration;
    startProgram(m);
    // Proves that the switch took effect: something was said exactly when narrated is true.
    // Without this, two silent runs would compare equal and show nothing about narration.
    EXPECT_EQ(heard.said.empty(), !narrated);
    return host.pictures;
}

}  // namespace

TEST(Narration, TellingTheScreensChangesNoPicture) {
    // Goes through a refused line, the room, the briefcase and the break, so that different kinds
    // of screen are compared.
    const char* keys = "ab,<Enter>c<Enter><Up><Left><Up>b<Right><Right><Left><Left> <Down><Ctrl+C>x";
    std::vector<Picture> told = picturesOf(keys, true);
    std::vector<Picture> untold = picturesOf(keys, false);
    // Guards against a run that stops early, since two empty lists would also be equal.
    EXPECT_GT(told.size(), 10u);
    // Compared inside EXPECT_TRUE so that a failure does not print both lists of pictures, as
    // EXPECT_EQ would.
    EXPECT_TRUE(told == untold);
}

TEST(DescribeStep, IsTakenAtAWaitWithoutTimeOrKey) {
    // Key names are read without regard to case, so both spellings give a describe step, and the
    // script has four steps in all.
    ParsedScript parsed = parseScript("a<describe><DESCRIBE>b");
    ASSERT_FALSE(parsed.error);
    ASSERT_EQ(parsed.steps.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<DescribeStep>(parsed.steps[1]));
    HeadlessPlatform host;
    int described = 0;
    // The counter stands in for a narration, so the test sees exactly when the platform calls the
    // describer.
    ScriptedPlatform platform(host, {parsed.steps, std::nullopt}, writePicturePng, nullptr,
                              [&] { ++described; });
    EXPECT_EQ(platform.nextKey(Wait::forever), KeyEvent::character('a'));
    // Still 0 after the first key: describe steps are not run ahead when "a" is taken but at the
    // next wait, which runs both of them and then delivers "b".
    EXPECT_EQ(described, 0);
    EXPECT_EQ(platform.nextKey(Wait::forever), KeyEvent::character('b'));
    EXPECT_EQ(described, 2);
    // Four steps but only two keys, so the script's clock has moved by two key steps; describing
    // costs no time.
    EXPECT_EQ(platform.scriptTime(), 2 * SCRIPT_KEY_STEP);
}

// No describer is passed here, so the step is skipped and the wait goes on to the next key.
TEST(DescribeStep, DoesNothingWithoutADescriber) {
    ScriptedMachine run("<describe>x");
    EXPECT_EQ(run.platform.nextKey(Wait::forever), KeyEvent::character('x'));
}

// Seeded random keys through the prompt, the room and the briefcase (every kind of key the
// script can give but x and the break): whatever is said is one line of well-formed UTF-8.
TEST(Narration, EveryDescriptionOfARandomRunIsOneLineOfText) {
    // x and the break are left out because they would end the run long before the script does.
    const char* const keys[] = {"<Up>",       "<Down>", "<Left>",      "<Right>", "b",        " ",
                                "<Enter>",    "<Esc>",  "<Backspace>", "<Home>",  "<Ins>",    "<Del>",
                                "<Tab>",      ",",      "\"",          "q",       "<code:1>", "<code:200>",
                                "<code:255>", "<F5>",   "<describe>"};
    // The seed is fixed and the output of std::mt19937 is laid down by the C++ standard, so the
    // same 3000 keys are played on each run and a failure can be repeated.
    std::mt19937 random(23);
    std::string script;
    for (int i = 0; i < 3000; ++i) script += keys[random() % std::size(keys)];
    NarratedRun run(script);
    run.play();
    // Shows that the run went on long enough for the checks below to mean something.
    EXPECT_GT(run.heard.said.size(), 1000u);
    for (const Description& d : run.heard.said) {
        ASSERT_FALSE(d.text.empty());
        ASSERT_EQ(d.text.find_first_of("\r\n"), std::string::npos) << d.text;
        // The loop has no step of its own: takeCodePoint removes one code point from the front of
        // rest, and a false result, for malformed bytes, stops the test.
        for (std::string_view rest = d.text; !rest.empty();) ASSERT_TRUE(takeCodePoint(rest)) << d.text;
    }
}
