// The program's --record: its file played back with --keys-file and the same clock gives the
// same pictures, and a file that cannot be written stops the start.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh, empty folder for one test's files.
std::filesystem::path scratch(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("vornham-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Runs the program with these arguments (already quoted for the shell), standard input from
// /dev/null and standard error kept; returns the exit status.
int runProgram(const std::string& args, const std::filesystem::path& errors) {
    std::string command = std::string("'") + VORNHAM_BINARY + "' " + args + " </dev/null >/dev/null 2>'" +
                          errors.string() + "'";
    int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

}  // namespace

TEST(ProgramRecording, APlayedBackSessionShowsTheSamePictures) {
    std::filesystem::path dir = scratch("replay");
    const std::string clock = "--clock 13:14:15.16";
    // Into the room, a turn and a step, then the briefcase with the clock-seeded pictures.
    const std::string keys = "<Enter><Left><Up>b<Right><Right><Right>";
    ASSERT_EQ(runProgram("--headless " + clock + " --record " + quoted(dir / "keys.txt") +
                             " --keys '" + keys + "<shot:" + (dir / "first.png").string() + ">'",
                         dir / "first.err"),
              0)
        << fileText(dir / "first.err");
    std::string recorded = fileText(dir / "keys.txt");
    EXPECT_EQ(recorded, "<Enter>\n<Left><Up>b<Right><Right><Right>\n");

    // The recording is the whole session; a shot added at its end sees where it left off.
    std::ofstream(dir / "replay.txt", std::ios::binary)
        << recorded << "<shot:" << (dir / "second.png").string() << ">";
    ASSERT_EQ(runProgram("--headless " + clock + " --keys-file " + quoted(dir / "replay.txt"),
                         dir / "second.err"),
              0)
        << fileText(dir / "second.err");
    std::string first = fileText(dir / "first.png");
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == fileText(dir / "second.png"));
}

TEST(ProgramRecording, TheKeyThatEndsTheGameIsRecorded) {
    std::filesystem::path dir = scratch("ending");
    ASSERT_EQ(runProgram("--headless --record " + quoted(dir / "keys.txt") + " --keys '<Enter>x<Up>'",
                         dir / "err"),
              0);
    // The game ended at x: the arrow after it was never taken.
    EXPECT_EQ(fileText(dir / "keys.txt"), "<Enter>\nx\n");
}

TEST(ProgramRecording, AFileThatCannotBeWrittenStopsTheStart) {
    std::filesystem::path dir = scratch("unwritable");
    std::filesystem::path file = dir / "no-such-folder" / "keys.txt";
    EXPECT_EQ(runProgram("--headless --record " + quoted(file) + " --keys '<Enter><shot:" +
                             (dir / "shot.png").string() + ">'",
                         dir / "err"),
              2);
    std::string errors = fileText(dir / "err");
    EXPECT_NE(errors.find(file.string()), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    // The game did not start.
    EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
}
