// The real binary under key scripts: exit statuses, shots, standard streams, signals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "program_runner.h"

namespace {

namespace fs = std::filesystem;

// A file of the test's own folder, with `content` when there is any.
fs::path tempFile(const TempFolder& dir, const std::string& name, const std::string& content = "") {
    fs::path path = dir / name;
    // Empty content leaves the path without a file, so a test can later tell whether the binary
    // made one. The unnamed stream closes at the end of this statement, so the bytes are on disk
    // before a run reads them.
    if (!content.empty()) std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::uint32_t bigEndian(const std::string& s, std::size_t at) {
    // Each byte goes through unsigned char first, since a plain char of 0x80 or more may be
    // negative and would spread its sign over the higher bits. The bytes 00 00 02 80 give 640. The
    // caller makes sure that at + 3 lies inside the string.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
           static_cast<unsigned char>(s[at + 3]);
}

}  // namespace

TEST(Program, HeadlessShotIsAnIndexedPngOfTheScreenWithItsPalette) {
    TempFolder dir;
    fs::path shot = tempFile(dir, "corridor.png");
    ProgramResult r =
        runProgram({"--headless", "--clock", "12:00:00.00", "--keys", "<Enter><shot:" + shot.string() + ">"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string png = fileText(shot);
    // The fixed offsets below need this much: the 8-byte signature and 25-byte IHDR chunk make 33,
    // and a PLTE chunk of 16 colours takes 12 + 48 = 60. Stopping here keeps the later reads in
    // range.
    ASSERT_GT(png.size(), 33u + 60u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // A chunk's type follows its 4-byte length, so the first type is at 8 + 4 = 12 and the IHDR
    // data, width first, starts at 16.
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(bigEndian(png, 16), 640u);
    EXPECT_EQ(bigEndian(png, 20), 350u);
    EXPECT_EQ(static_cast<int>(png[25]), 3);  // colour type: indexed
    std::size_t plte = png.find("PLTE");
    ASSERT_NE(plte, std::string::npos);
    // The chunk's length stands in the four bytes before its type; 48 is 16 entries of three
    // bytes.
    EXPECT_EQ(bigEndian(png, plte - 4), 48u);
    // Entry 0 is the corridor's background colour 14, (170, 170, 85); entry 9 light blue.
    EXPECT_EQ(png.substr(plte + 4, 3), "\xAA\xAA\x55");
    // Entry 9 starts 9 * 3 = 27 bytes into the palette data.
    EXPECT_EQ(png.substr(plte + 4 + 27, 3), "\x55\x55\xFF");
    fs::remove(shot);
}

TEST(Program, ExitStatuses) {
    EXPECT_EQ(runProgram({"--headless", "--keys", "<Enter>x"}).status, 0);
    // With no script the run reads standard input, which runProgram takes from /dev/null, so it
    // meets the end of input at once and still exits with 0.
    EXPECT_EQ(runProgram({"--headless"}).status, 0);
    EXPECT_EQ(runProgram({"--version"}).status, 0);
    EXPECT_NE(runProgram({"--help"}).out.find("--keys-file"), std::string::npos);
    ProgramResult shortHelp = runProgram({"-h"});
    EXPECT_EQ(shortHelp.status, 0);
    EXPECT_EQ(shortHelp.out, runProgram({"--help"}).out);
    // A refused command line gives status 2, a single line on standard error and nothing on
    // standard output, whether the fault is an unknown option, a bad or missing value, a clash
    // with --headless or an option given twice.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--bogus"},
          {"--headless", "--keys", "<Nope>"},
          {"--headless", "--clock", "25:00:00.00"},
          {"--headless", "--scale"},
          {"--headless", "--scale", "2"},
          {"--headless", "--fullscreen"},
          {"--headless", "--clock", "12:00:00.00", "--clock=13:00:00.00"},
          {"--headless", "--record", "/dev/null", "--record", "/dev/null"}}) {
        ProgramResult r = runProgram(bad);
        EXPECT_EQ(r.status, 2) << bad[0];
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(Program, AShotThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
    ProgramResult r = runProgram({"--headless", "--keys", "<Enter><shot:/nonexistent/dir/a.png><Up>x"});
    // The failed shot turns the final status into 1, distinct from the 2 of a refused command
    // line.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("/nonexistent/dir/a.png"), std::string::npos) << r.err;
}

TEST(Program, RedirectedInputDrivesTheGameAndItsEndEndsIt) {
    // Enter ends the intro's line, then each byte is a key of the corridor; the end of the input
    // ends the game as x does.
    TempFolder dir;
    fs::path input = tempFile(dir, "keys", "\rbbb");
    ProgramResult r = runProgram({"--headless"}, input.string());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    fs::remove(input);
}

TEST(Program, InputEndingInsideTheIntroLineIsAFaultReportedOnStandardOutput) {
    TempFolder dir;
    fs::path input = tempFile(dir, "partial", "abc");
    ProgramResult r = runProgram({"--headless"}, input.string());
    EXPECT_EQ(r.status, 0);
    // Output shorter than two characters fails this comparison without throwing, as substr from 0
    // is valid even on an empty string.
    EXPECT_EQ(r.out.substr(0, 2), "\r\n");
    EXPECT_NE(r.out.find("Input past end of file in module TEST     at address "), std::string::npos)
        << r.out;
    fs::remove(input);
}

TEST(Program, BreakAtTheIntroPromptWithOutputRedirected) {
    ProgramResult r = runProgram({"--headless", "--keys", "abc<Ctrl+C>x"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "*Break*");
}

// A headless run waits only for a redirected standard input (its pauses take no time): held
// there at the intro, in the room and in the briefcase, it ends cleanly on a stop signal.
TEST(Program, StopSignalsEndTheRunCleanly) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        // The typed bytes choose where the run is held: none leaves it at the intro, Enter takes
        // it to the room, and Enter with b to the briefcase.
        for (const char* typed : {"", "\r", "\rb"}) {
            int input[2];
            ASSERT_EQ(pipe(input), 0);
            // Forked directly because runProgram waits for the binary to end, while this test
            // needs its process id and a pipe that stays open.
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                dup2(input[0], STDIN_FILENO);
                close(input[0]);
                close(input[1]);
                const int null = open("/dev/null", O_WRONLY);
                dup2(null, STDOUT_FILENO);
                execl(VORNHAM_BINARY, VORNHAM_BINARY, "--headless", static_cast<char*>(nullptr));
                // Reached only when execl fails. _exit keeps the child from running the test
                // program's own exit handlers, and 127 matches none of the statuses expected
                // below.
                _exit(127);
            }
            close(input[0]);
            // The write end stays open after this until the child has ended or timed out; closing
            // it sooner would let the end of input finish the run instead of the signal.
            ASSERT_EQ(write(input[1], typed, std::strlen(typed)), static_cast<ssize_t>(std::strlen(typed)));
            const std::string keys = typed;
            // Gives the child time to start and take in the typed bytes, so that the signal finds
            // it waiting at the intended stage.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            kill(child, signal);
            int raw = 0;
            pid_t ended = 0;
            auto start = std::chrono::steady_clock::now();
            // WNOHANG makes waitpid return 0 while the child runs, so a run that ignores the
            // signal costs ten seconds at most instead of hanging the tests.
            while ((ended = waitpid(child, &raw, WNOHANG)) == 0 &&
                   std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            close(input[1]);
            if (ended != child) {
                // The child is killed and reaped before FAIL leaves the test, so no process is
                // left behind.
                kill(child, SIGKILL);
                waitpid(child, &raw, 0);
                FAIL() << "still running after signal " << signal << " with input " << keys.size()
                       << " bytes";
            }
            // False when the signal itself killed the child; the run has to catch it and exit, for
            // example with 128 + 15 = 143 for SIGTERM.
            ASSERT_TRUE(WIFEXITED(raw)) << "signal " << signal << " input " << keys.size() << " bytes";
            EXPECT_EQ(WEXITSTATUS(raw), 128 + signal);
        }
    }
}

TEST(Program, AHelpOrVersionThatCannotBeWrittenExitsWithOne) {
    for (const char* option : {"--help", "-h", "--version"}) {
        // Writes to /dev/full fail for lack of space, and >&- starts the binary with standard
        // output closed. The command is built here because runProgram would add its own
        // redirection of that stream.
        for (const char* output : {">/dev/full", ">&-"}) {
            const std::string command = shellQuoted(VORNHAM_BINARY) + " " + option + " " + output +
                                        " 2>/dev/null";
            const int raw = std::system(command.c_str());
            ASSERT_TRUE(WIFEXITED(raw)) << command;
            EXPECT_EQ(WEXITSTATUS(raw), 1) << command;
        }
    }
    ProgramResult full = runProgram({"--help"});
    EXPECT_EQ(full.status, 0);
    EXPECT_EQ(full.err, "");
}

TEST(Program, OneFileNamedForTwoOfTheRunsFilesIsRefusedBeforeTheGame) {
    TempFolder dir;
    const std::string d = dir.path().string() + "/";
    const fs::path script = tempFile(dir, "s.txt", "<Enter>x");
    struct Case {
        std::vector<std::string> args;
        const char* untouched;  // a file of the folder that must not be made or changed
    };
    // The pairs cover two outputs, a shot named inside the keys, and a script reused as output.
    // The spellings with ./ and x/../ show that comparing the path text alone is not enough.
    const Case cases[] = {
        {{"--capture", d + "o", "--record", d + "o"}, "o"},
        {{"--keys", "<Enter><shot:" + d + "r.txt>x", "--record", d + "./r.txt"}, "r.txt"},
        {{"--keys-file", script.string(), "--capture", script.string()}, "s.txt"},
        {{"--keys-file", script.string(), "--record", d + "x/../s.txt"}, "s.txt"},
    };
    // The folder x has to exist for x/../s.txt to resolve to the script.
    fs::create_directory(dir / "x");
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProgramResult r = runProgram(args);
        EXPECT_EQ(r.status, 2) << c.args[0] << " " << c.args[1] << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // The script exists beforehand, so its content is compared: opening it for output would
        // have emptied it. The other names must not appear at all.
        if (std::string(c.untouched) == "s.txt") EXPECT_EQ(fileText(script), "<Enter>x");
        else EXPECT_FALSE(fs::exists(dir / c.untouched)) << c.untouched;
    }
}

// With --keys or --keys-file the script is the only input: whatever standard input holds (an
// empty pipe, keys of its own) is not read, and the script plays to its shot.
TEST(Program, AScriptIsTheOnlyInputWhateverStandardInputHolds) {
    TempFolder dir;
    const fs::path keysFile = tempFile(dir, "keys", "<Enter><Up>b<shot:" + (dir / "file.png").string() + ">");
    struct Case {
        const char* input;
        bool fromFile;
    };
    // If standard input were read, Enter and x would end the game before the shot, and abc would
    // go into the intro's line.
    for (const Case& c : {Case{"", false}, Case{"\rx", false}, Case{"abc", true}}) {
        SCOPED_TRACE(c.input);
        const fs::path input = dir / "input";
        // Written directly rather than with tempFile, which makes no file for empty content and
        // would leave the shell nothing to redirect from. Opening also clears the previous case's
        // bytes.
        std::ofstream(input, std::ios::binary) << c.input;
        const fs::path shot = dir / (c.fromFile ? "file.png" : "case.png");
        ProgramResult r =
            c.fromFile ? runProgram({"--headless", "--keys-file", keysFile.string()}, input.string())
                       : runProgram({"--headless", "--keys", "<Enter><Up>b<shot:" + shot.string() + ">"},
                                    input.string());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(fs::exists(shot));
        // Two cases share case.png, so a shot left over would let the second pass without making
        // its own.
        fs::remove(shot);
    }
}
