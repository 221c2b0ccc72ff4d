// The intro page: its rows, the prompt, and what the typed line does to the game.
#include <gtest/gtest.h>

#include "game/flow.h"
#include "machine_fixture.h"
#include "screen_text.h"

namespace {

// Plays the whole intro inside the constructor, so a test only builds an Intro with its keys and
// then inspects the screen left in m.
struct Intro : ScriptedMachine {
    explicit Intro(std::string_view keys) : ScriptedMachine(keys) {
        // The base class is constructed first, so the scripted keys are in place before the run
        // starts.
        runToEnd(m, [](Machine& mm) {
            setGraphicsMode(mm);
            showIntro(mm);
        });
    }
};

}  // namespace

TEST(Intro, TheRowsThePromptAndNoScroll) {
    Intro intro("<Enter>");
    const Screen& s = intro.m.screen;
    // Rows count from 1, and blank ones are listed too: a scroll by a single line would shift the
    // texts and fail the comparison.
    const std::pair<int, const char*> rows[] = {
        {1, ""},
        {2, ""},
        {3, "UPDATE DEMO VERSION"},
        {4, "ZEBULAR PRESENTS...."},
        {5, "A ZEBULAR PRESENTATION..."},
        {6, "BY VELTRIX SOFTWARE"},
        {7, ""},
        {8, "DEMO VERSION, POSSIBLE COLLECTORS ITEM, WILL BE REMOVED SOON"},
        {9, ""},
        {10, "THIS IS ONLY TO DEMONSTRATE THE FUTURE FOR VELTRIX SOFTWARE"},
        {11, "I STAYED UP LATE LAST NIGHT TO BRING YOU THE FIRST"},
        {12, "DEMONSTRATION OF TRUELY 3D IMAGING BY THIS COMPANY."},
        {13, "EVENTUALLY THIS GAME WILL SIMULATE VORNHAM-HIGH LIFE"},
        {14, "EXACTLY. DRUGS, SEX, VIOLENCE, AND MOST OF ALL,"},
        {15, "ACTUAL 3D WALKING FROM CLASS TO CLASS!!!!!!"},
        {16, ""},
        {17, "USE THE LEFT AND RIGHT ARROW KEYS TO TURN AROUND..."},
        {18, ""},
        {19, "I THINK YOU'LL LIKE THE BRIEFCASE..."},
        {20, ""},
        {21, "x------exit              b------inventory"},
        {22, ""},
        {23, "PRESS ENTER CONTINUE..."},
        {24, ""},
    };
    for (auto [row, text] : rows) EXPECT_EQ(rowText(s, row), text) << "row " << row;
    // The text is drawn in attribute 15 on the background the mode started with.
    EXPECT_EQ(countAttribute(s, 15) + countAttribute(s, 0), SCREEN_WIDTH * SCREEN_HEIGHT);
    EXPECT_EQ(s.palette[0], 0);
    // Enter on the prompt's row 23 leaves the cursor at the start of row 24, with the rows above
    // unmoved.
    EXPECT_EQ(s.cursor, (TextCursor{24, 1}));
}

TEST(Intro, TypedTextIsShownAfterThePromptAndDiscarded) {
    Intro intro("hello world<Backspace><Backspace>xx<Enter>");
    // Two backspaces cut "hello world" to "hello wor", then "xx" is appended, giving "hello worxx"
    // straight after the prompt.
    EXPECT_EQ(rowText(intro.m.screen, 23), "PRESS ENTER CONTINUE...hello worxx");
    // The cursor ends where it does for an empty line, so the typed length makes no difference
    // here.
    EXPECT_EQ(intro.m.screen.cursor, (TextCursor{24, 1}));
}
