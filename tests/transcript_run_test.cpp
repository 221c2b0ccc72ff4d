// The program's --transcript: the lines of a run in the tests' own process, files that cannot
// be written, and the command line's rules for it.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/options/options.h"
#include "program_runner.h"
#include "transcript_of.h"

// Checks the program's --transcript from outside, by exit status, error text and the file it
// leaves, and checks the option's rules by calling parseOptions without a run. The in-process
// counterpart is transcriptOf, which plays the same keys and returns the text the file must match
// byte for byte. A run that needs a file gets its own TempFolder, so no test sees another's
// transcript. The window test is built only with VORNHAM_WINDOW and checks lower bounds on time
// instead of exact text.
TEST(TranscriptRun, TheProgramWritesTheLinesOfARunInProcess) {
    TempFolder dir;
    const std::string keys = "hi<Enter><Up><Left><describe>b<Right> x";
    const std::string path = (dir / "t.txt").string();
    // The clock has to be noon because transcriptOf starts its own game at TimeOfDay{12, 0, 0, 0};
    // the two texts are comparable only with the same keys and the same clock.
    ProgramResult r =
        runProgram({"--headless", "--clock", "12:00:00.00", "--keys", keys, "--transcript", path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fileText(path), transcriptOf(keys));
}

// Status 2 stands for a refusal at the start; a write that fails once the run is under way gives
// 1, as the full-disk test expects.
TEST(TranscriptRun, AFileThatCannotBeWrittenIsRefusedBeforeTheGame) {
    ProgramResult r = runProgram({"--headless", "--keys", "<Enter>x", "--transcript", "/nonexistent/t.txt"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--transcript: cannot write '/nonexistent/t.txt'"), std::string::npos) << r.err;
}

TEST(TranscriptRun, AFullDiskEndsTheRunWithOne) {
    // On Linux /dev/full opens like any file and fails each write for lack of space, so the error
    // can only turn up after the opening has succeeded.
    ProgramResult r = runProgram({"--headless", "--keys", "<Enter>x", "--transcript", "/dev/full"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write the transcript '/dev/full'"), std::string::npos) << r.err;
}

TEST(TranscriptRun, TheCommandLineTakesItOnceInAFileOfItsOwn) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Each text is searched for inside the message, so the wording around it may change without
    // breaking the case.
    const Case cases[] = {
        {{"--transcript"}, "--transcript needs a value"},
        {{"--transcript="}, "--transcript needs a file name"},
        {{"--transcript", "a", "--transcript", "b"}, "--transcript is given twice"},
        {{"--transcript", "/tmp/same", "--record", "/tmp/same"}, "are the same file"},
    };
    for (const Case& c : cases) {
        ParsedOptions parsed = parseOptions(c.args);
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    }
    EXPECT_EQ(parseOptions({"--transcript", "t.txt"}).options.transcriptPath, "t.txt");
}

#ifdef VORNHAM_WINDOW
// In a window the lines carry real time; here on SDL's dummy display. Each line stands after
// the pauses before it, at the least.
TEST(TranscriptRun, AWindowRunIsTimedByRealTime) {
    TempFolder dir;
    const std::string path = (dir / "t.txt").string();
    ProgramResult r = runProgram({"--keys", "<pause:300><Enter><pause:300>x", "--transcript", path},
                                 "/dev/null", {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The matches below hold iterators into this string, so it must be a named object that
    // outlives them.
    const std::string text = fileText(path);
    std::smatch room, end;
    // An assertion, not an expectation: without a match the groups would be empty and std::stoll
    // in ms would throw.
    ASSERT_TRUE(std::regex_search(text, room, std::regex(R"((\d+):(\d\d)\.(\d\d\d) In the room)"))) << text;
    ASSERT_TRUE(std::regex_search(text, end, std::regex(R"((\d+):(\d\d)\.(\d\d\d) The game is over\.)")))
        << text;
    // Turns the three groups into milliseconds: 1:01.005 gives 60000 + 1000 + 5 = 61005.
    auto ms = [](const std::smatch& m) {
        return std::stoll(m[1]) * 60000 + std::stoll(m[2]) * 1000 + std::stoll(m[3]);
    };
    // One pause of 300 ms stands before Enter, and both, 600 ms, before the x that ends the game.
    // A slow machine only makes the times later, so there is no upper bound.
    EXPECT_GE(ms(room), 300) << text;
    EXPECT_GE(ms(end), 600) << text;
}
#endif
