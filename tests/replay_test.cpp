// The program's --record: its file played back with --keys-file and the same clock gives the
// same pictures, and a file that cannot be written stops the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "program_runner.h"

namespace {

std::string pathIn(const TempFolder& dir, const char* name) { return (dir / name).string(); }

}  // namespace

TEST(ProgramRecording, APlayedBackSessionShowsTheSamePictures) {
    TempFolder dir;
    const std::string clock = "13:14:15.16";
    // Into the corridor, a turn and a step, then the briefcase with the clock-seeded pictures.
    const std::string keys = "<Enter><Left><Up>b<Right><Right><Right>";
    ProgramResult first = runProgram({"--headless", "--clock", clock, "--record", pathIn(dir, "keys.txt"),
                                      "--keys", keys + "<shot:" + pathIn(dir, "first.png") + ">"});
    ASSERT_EQ(first.status, 0) << first.err;
    std::string recorded = fileText(dir / "keys.txt");
    EXPECT_EQ(recorded, "<Enter>\n<Left><Up>b<Right><Right><Right>\n");

    // The recording is the whole session; a shot added at its end sees where it left off.
    std::ofstream(dir / "replay.txt", std::ios::binary)
        << recorded << "<shot:" << (dir / "second.png").string() << ">";
    ProgramResult second = runProgram({"--headless", "--clock", clock, "--keys-file", pathIn(dir, "replay.txt")});
    ASSERT_EQ(second.status, 0) << second.err;
    std::string firstShot = fileText(dir / "first.png");
    ASSERT_FALSE(firstShot.empty());
    EXPECT_TRUE(firstShot == fileText(dir / "second.png"));
}

TEST(ProgramRecording, TheKeyThatEndsTheGameIsRecorded) {
    TempFolder dir;
    ASSERT_EQ(runProgram({"--headless", "--record", pathIn(dir, "keys.txt"), "--keys", "<Enter>x<Up>"}).status, 0);
    // The game ended at x: the arrow after it was never taken.
    EXPECT_EQ(fileText(dir / "keys.txt"), "<Enter>\nx\n");
}

TEST(ProgramRecording, AFileThatCannotBeWrittenStopsTheStart) {
    TempFolder dir;
    std::filesystem::path file = dir / "no-such-folder" / "keys.txt";
    ProgramResult r = runProgram({"--headless", "--record", file.string(), "--keys",
                                  "<Enter><shot:" + pathIn(dir, "shot.png") + ">"});
    EXPECT_EQ(r.status, 2);
    const std::string& errors = r.err;
    EXPECT_NE(errors.find(file.string()), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    // The game did not start.
    EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
}
