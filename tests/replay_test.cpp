// The program's --record: its file, played back with --keys-file at the clock its header names,
// gives the same pictures or says after which key it did not; recordings without a header play
// as before; a file that cannot be written stops the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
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
    EXPECT_TRUE(std::regex_match(recorded, std::regex("<recording:2 vornham:[0-9.]+ clock:13:14:15.16>\n"
                                                      "<Enter>\n<Left><Up>b<Right><Right><Right>\n"
                                                      "<check:[0-9a-f]{16}>\n")))
        << recorded;

    // The recording is the whole session, at its own clock; a shot added at its end sees
    // where it left off.
    std::ofstream(dir / "replay.txt", std::ios::binary)
        << recorded << "<shot:" << (dir / "second.png").string() << ">";
    ProgramResult second = runProgram({"--headless", "--keys-file", pathIn(dir, "replay.txt")});
    ASSERT_EQ(second.status, 0) << second.err;
    std::string firstShot = fileText(dir / "first.png");
    ASSERT_FALSE(firstShot.empty());
    EXPECT_TRUE(firstShot == fileText(dir / "second.png"));
}

TEST(ProgramRecording, TheKeyThatEndsTheGameIsRecorded) {
    TempFolder dir;
    ASSERT_EQ(
        runProgram({"--headless", "--record", pathIn(dir, "keys.txt"), "--keys", "<Enter>x<Up>"}).status, 0);
    // The game ended at x: the arrow after it was never taken.
    EXPECT_EQ(recordedKeys(fileText(dir / "keys.txt")), "<Enter>x");
}

TEST(ProgramRecording, AFileThatCannotBeWrittenStopsTheStart) {
    TempFolder dir;
    std::filesystem::path file = dir / "no-such-folder" / "keys.txt";
    ProgramResult r = runProgram(
        {"--headless", "--record", file.string(), "--keys", "<Enter><shot:" + pathIn(dir, "shot.png") + ">"});
    EXPECT_EQ(r.status, 2);
    const std::string& errors = r.err;
    EXPECT_NE(errors.find(file.string()), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    // The game did not start.
    EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
}

namespace {

// A recording of `keys` made at `clock`, as the program writes it.
std::string recorded(const TempFolder& dir, const std::string& keys, const std::string& clock) {
    const std::string path = pathIn(dir, "made.keys");
    EXPECT_EQ(runProgram({"--headless", "--clock", clock, "--record", path, "--keys", keys}).status, 0);
    return fileText(path);
}

// The text with its first `what` changed to `to`.
std::string changed(std::string text, const std::string& what, const std::string& to) {
    const std::size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what << " in " << text;
    return at == std::string::npos ? text : text.replace(at, what.size(), to);
}

}  // namespace

// A replay whose picture is not the one recorded runs to its end, then exits with status 1
// and one line naming the first key after which the picture differed: at a check point (every
// 16 keys) or at the end.
TEST(ProgramRecording, AReplayThatShowsAnotherPictureNamesTheKeyAfterWhichItDid) {
    TempFolder dir;
    // Into the room, 17 turns (a check point after the 16th), the briefcase and two steps in it.
    std::string keys = "<Enter>";
    for (int i = 0; i < 17; ++i) keys += "<Left>";
    keys += "b<Right><Right>";
    const std::string made = recorded(dir, keys, "08:30:00.00");
    const std::size_t firstCheck = made.find("<check:");
    ASSERT_NE(firstCheck, std::string::npos) << made;
    ASSERT_NE(made.find("<check:", firstCheck + 1), std::string::npos) << "no check at the end: " << made;
    const std::string midCheck = made.substr(firstCheck, 24);
    const std::string lastCheck = made.substr(made.rfind("<check:"), 24);
    const struct {
        const char* name;
        std::string replayed;
        const char* says;  // empty: status 0
    } cases[] = {
        {"as made", made, ""},
        {"the check point changed", changed(made, midCheck, "<check:0000000000000000>"),
         "the picture after key 16 (<Left>) is not the one recorded"},
        {"the last check changed", changed(made, lastCheck, "<check:0000000000000000>"),
         "the picture after key 21 (<Right>) is not the one recorded"},
        // The briefcase's pictures are drawn from the clock.
        {"another clock", changed(made, "08:30:00.00", "21:47:13.59"),
         "the picture after key 21 (<Right>) is not the one recorded"},
        {"a key fewer in the room", changed(made, "<Left><Left>", "<Left>"),
         "the picture after key 15 (<Left>) is not the one recorded"},
    };
    for (const auto& c : cases) {
        std::ofstream(dir / "replay.keys", std::ios::binary) << c.replayed;
        const ProgramResult r = runProgram({"--headless", "--keys-file", pathIn(dir, "replay.keys")});
        if (!*c.says) {
            EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
            EXPECT_EQ(r.err, "") << c.name;
            continue;
        }
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, std::string("vornham: ") + c.says + "\n") << c.name;
    }
}

TEST(ProgramRecording, ARecordingIsNotPlayedAtAnotherClock) {
    TempFolder dir;
    std::ofstream(dir / "made.keys", std::ios::binary) << recorded(dir, "<Enter>b", "08:30:00.00");
    const ProgramResult other =
        runProgram({"--headless", "--clock", "08:30:00.01", "--keys-file", pathIn(dir, "made.keys")});
    EXPECT_EQ(other.status, 2);
    EXPECT_NE(other.err.find("is not the clock 08:30:00.00"), std::string::npos) << other.err;
    const ProgramResult same =
        runProgram({"--headless", "--clock", "08:30:00.00", "--keys-file", pathIn(dir, "made.keys")});
    EXPECT_EQ(same.status, 0) << same.err;
}

// A recording made before recordings had a header is a plain key script: played with --clock
// as then, it shows what the same keys show.
TEST(ProgramRecording, ARecordingWithoutAHeaderPlaysAsBefore) {
    TempFolder dir;
    const std::string old =
        fileText(std::filesystem::path(VORNHAM_SOURCE_DIR) / "tests/recordings/before-headers.txt");
    ASSERT_EQ(old, "<Enter>\n<Left><Up>b<Right><Right><Right>\n");
    std::ofstream(dir / "old.keys", std::ios::binary) << old << "<shot:" << pathIn(dir, "old.png") << ">";
    const ProgramResult played =
        runProgram({"--headless", "--clock", "13:14:15.16", "--keys-file", pathIn(dir, "old.keys")});
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(played.err, "");
    ASSERT_EQ(runProgram({"--headless", "--clock", "13:14:15.16", "--keys",
                          "<Enter><Left><Up>b<Right><Right><Right><shot:" + pathIn(dir, "keys.png") + ">"})
                  .status,
              0);
    const std::string shot = fileText(dir / "old.png");
    EXPECT_FALSE(shot.empty());
    EXPECT_TRUE(shot == fileText(dir / "keys.png"));
}
