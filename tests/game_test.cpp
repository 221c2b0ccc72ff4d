// Whole runs of the game on a headless machine under key scripts, checked against facts
// about the picture they leave.
#include <gtest/gtest.h>

#include "corridor_frame.h"
#include "game/corridor.h"
#include "game/flow.h"
#include "machine_fixture.h"

namespace {

// The base takes the script first, then the constructor body runs the program on it, so by the
// time a test holds a GameRun the run is over and `m` holds what it left.
struct GameRun : ScriptedMachine {
    explicit GameRun(std::string_view keys) : ScriptedMachine(keys) { startProgram(m); }
};

// Compares with the same state drawn by a new CorridorFrames, so anything left over from earlier
// pictures of the run shows as a difference. The raster goes through EXPECT_TRUE, and a mismatch
// names the heading and cell instead of printing pixels.
void expectCorridor(const Screen& s, const CorridorState& state) {
    CorridorFrames fresh;
    const Screen& expected = fresh.of(state);
    EXPECT_TRUE(s.raster == expected.raster)
        << "heading " << state.heading << " at " << state.gridX << "," << state.gridY;
    EXPECT_EQ(s.palette, expected.palette);
}

}  // namespace

TEST(Game, EnterOpensTheCorridorAtItsStart) {
    GameRun run("<Enter>");
    EXPECT_EQ(run.m.faultNumber, 0);
    expectCorridor(run.m.screen, CorridorState{});
}

TEST(Game, TextTypedAtTheIntroChangesNothing) {
    GameRun run("\"quoted\" text<Home><Ins>more<Enter>");
    expectCorridor(run.m.screen, CorridorState{});
}

TEST(Game, WalkingStopsAtTheWall) {
    GameRun run("<Enter><Up><Up><Up><Up><Up><Up><Up>");
    // Seven presses bring the last coordinate from 10 down to 1, and the heading stays 1.
    expectCorridor(run.m.screen, CorridorState{1, 10, 1});
}

TEST(Game, EveryHeadingByTurningLeft) {
    std::string keys = "<Enter>";
    // Each pass adds one turn and plays the longer script from the beginning: one turn gives
    // heading 2, nineteen give 20, and the twentieth (h = 21) wraps to 1.
    for (std::int16_t h = 2; h <= 21; ++h) {
        keys += "<Left>";
        GameRun run(keys);
        expectCorridor(run.m.screen, CorridorState{static_cast<std::int16_t>(h > 20 ? 1 : h), 10, 10});
    }
}

TEST(Game, TypedLettersAndOtherKeysOnlyRedraw) {
    // H, P, K and M have the character codes 72, 80, 75 and 77, which are also the PC scan codes
    // of Up, Down, Left and Right, so this script would catch letters taken for arrows.
    GameRun run("<Enter>hpkmHPKM <F1><Home>");
    expectCorridor(run.m.screen, CorridorState{});
}

TEST(Game, XEndsAtOnceInEitherCase) {
    for (const char* keys : {"<Enter>x<Up>", "<Enter>X<Up>"}) {
        GameRun run(keys);
        EXPECT_EQ(run.m.faultNumber, 0);
        // The key after x is never taken.
        EXPECT_EQ(run.platform.stepsLeft(), 1u);
        EXPECT_EQ(run.host.output(), "");
        // The corridor is still on the screen after the program has ended.
        expectCorridor(run.m.screen, CorridorState{});
    }
}
