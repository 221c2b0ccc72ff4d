// --capture on the real binary: the same keys and clock give the same bytes, a headless
// capture lasts as its script says, a file that cannot be written is refused, and a window run
// is captured in real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "gif_reader.h"
#include "program_runner.h"
#include "temp_folder.h"

namespace {

int totalDelay(const DecodedGif& d) {
    return std::accumulate(d.frames.begin(), d.frames.end(), 0,
                           [](int sum, const GifFrame& f) { return sum + f.delay; });
}

}  // namespace

namespace {

ProgramResult captureRun(const std::filesystem::path& gif, const std::string& clock,
                         const std::string& keys) {
    return runProgram({"--headless", "--clock", clock, "--keys", keys, "--capture", gif.string()});
}

}  // namespace

TEST(CaptureRun, TheSameKeysAndClockGiveTheSameBytes) {
    TempFolder dir;
    const std::string keys = "<Enter><Up><Left>b<Right><Right><pause:200>x";
    for (const char* name : {"one.gif", "two.gif"}) {
        ProgramResult r = captureRun(dir / name, "12:00:00.00", keys);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
    const std::string one = fileText(dir / "one.gif");
    EXPECT_EQ(one.substr(0, 6), "GIF89a");
    EXPECT_EQ(fileText(dir / "two.gif"), one);
    // The briefcase's pictures are seeded from the clock.
    ProgramResult other = captureRun(dir / "other.gif", "13:14:15.16", keys);
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_NE(fileText(dir / "other.gif"), one);
}

TEST(CaptureRun, AHeadlessCaptureLastsAsTheScriptSays) {
    TempFolder dir;
    // Four keys, the end of the run and a pause: 5 x 250 + 700 ms.
    ProgramResult r = captureRun(dir / "run.gif", "12:00:00.00", "<Enter><Up>b<pause:700>x");
    EXPECT_EQ(r.status, 0) << r.err;
    DecodedGif d = decodeGif(fileText(dir / "run.gif"));
    // At 4:3 with square pixels, as a browser shows it.
    EXPECT_EQ(d.width, 1400);
    EXPECT_EQ(d.height, 1050);
    ASSERT_GE(d.frames.size(), 3u);
    EXPECT_EQ(totalDelay(d), 195);
    // The intro page, then the corridor after Enter.
    EXPECT_EQ(d.frames[0].delay, 25);
    EXPECT_EQ(d.frames[0].width, 1400);
}

// Headless, nobody watches: a pause of an hour takes no time, yet the capture lets the room
// stand for that hour.
TEST(CaptureRun, AHeadlessPauseAddsToTheScriptsTimeWithoutWaiting) {
    TempFolder dir;
    ProgramResult r = captureRun(dir / "hour.gif", "12:00:00.00", "<Enter><pause:3600000>x");
    EXPECT_EQ(r.status, 0) << r.err;
    DecodedGif d = decodeGif(fileText(dir / "hour.gif"));
    // Enter and x, 250 ms each, and the hour.
    EXPECT_EQ(totalDelay(d), 50 + 360000);
}

TEST(CaptureRun, AFileThatCannotBeWrittenIsRefusedBeforeTheGame) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless", "--capture", "/nonexistent/dir/a.gif"},
          {"--headless", "--capture", ""},
          {"--headless", "--capture"}}) {
        ProgramResult r = runProgram(args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // A file that fills up as the run goes is said at the end, and the run ends with 1.
    ProgramResult full = runProgram({"--headless", "--keys", "<Enter>x", "--capture", "/dev/full"});
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("capture"), std::string::npos) << full.err;
}

#ifdef VORNHAM_WINDOW
// In a window the capture runs on real time; here on SDL's dummy display.
TEST(CaptureRun, AWindowRunIsCapturedToo) {
    TempFolder dir;
    ProgramResult r =
        runProgram({"--keys", "<pause:300><Enter><pause:300>x", "--capture", (dir / "w.gif").string()},
                   "/dev/null", {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(r.status, 0) << r.err;
    DecodedGif d = decodeGif(fileText(dir / "w.gif"));
    ASSERT_GE(d.frames.size(), 2u);
    // The intro and the corridor each stood through a pause, at least.
    EXPECT_GE(d.frames[0].delay, 30);
    EXPECT_GE(totalDelay(d), 60);
}
#endif

TEST(CaptureRun, APipedRunIsCapturedFromItsIntro) {
    TempFolder dir;
    const std::filesystem::path input = dir / "input";
    { std::ofstream(input, std::ios::binary) << "\rx"; }
    ProgramResult r =
        runProgram({"--headless", "--clock", "12:00:00.00", "--capture", (dir / "piped.gif").string()},
                   input.string());
    EXPECT_EQ(r.status, 0) << r.err;
    DecodedGif d = decodeGif(fileText(dir / "piped.gif"));
    // The intro page while its line is read (a key's step), then the room until the x.
    ASSERT_GE(d.frames.size(), 2u);
    EXPECT_EQ(d.frames[0].delay, 25);
    EXPECT_EQ(d.frames[0].width, 1400);
    EXPECT_EQ(totalDelay(d), 50);
}
