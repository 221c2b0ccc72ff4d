// The remembered settings in runs of the real binary, in a window on SDL's dummy display: the
// first window run makes the file and the next takes it, a malformed file, anything that is not
// a regular file and a read-only file are one line each and are left alone, and a headless run
// never touches it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/options/settings.h"
#include "file_kinds.h"
#include "program_runner.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

#ifdef VORNHAM_WINDOW

namespace {

// A run of the real binary in a window on SDL's dummy display, with its configuration folder
// in `config`.
ProgramResult windowRun(const fs::path& config, std::vector<std::string> args) {
    args.insert(args.end(), {"--keys", "<Enter>x"});
    return runProgram(args, "/dev/null",
                      {"XDG_CONFIG_HOME=" + config.string(), "SDL_VIDEODRIVER=dummy",
                       "SDL_AUDIODRIVER=dummy"});
}

WindowSettings savedIn(const fs::path& config) {
    LoadedSettings loaded = loadSettings((config / "vornham" / "settings").string());
    EXPECT_EQ(loaded.error, "");
    return loaded.settings;
}

}  // namespace

TEST(SettingsRun, TheFirstWindowRunMakesTheFileAndTheNextTakesIt) {
    TempFolder config;
    ProgramResult first = windowRun(config.path(), {"--scale", "1"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    const WindowSettings made = savedIn(config.path());
    EXPECT_EQ(made.size, (WindowSize{640, 480}));
    EXPECT_EQ(made.fullscreen, false);
    // The next run, in full screen by the command line, keeps the window's own size for the
    // time it leaves full screen, and remembers the full screen.
    ProgramResult second = windowRun(config.path(), {"--fullscreen", "--shot-dir", config.path().string()});
    EXPECT_EQ(second.status, 0) << second.err;
    const WindowSettings after = savedIn(config.path());
    EXPECT_EQ(after.size, (WindowSize{640, 480}));
    EXPECT_EQ(after.fullscreen, true);
    ASSERT_TRUE(after.shotDir);
    EXPECT_TRUE(fs::equivalent(*after.shotDir, config.path()));
}

TEST(SettingsRun, AMalformedFileIsOneLineTheDefaultsAreUsedAndTheFileIsLeftAlone) {
    TempFolder config;
    fs::create_directories(config / "vornham");
    const std::string text = "window-size = 800x600\nfullscreen = sometimes\n";
    writeFile(config / "vornham" / "settings", text);
    ProgramResult r = windowRun(config.path(), {});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find((config / "vornham" / "settings").string()), std::string::npos) << r.err;
    EXPECT_EQ(fileText(config / "vornham" / "settings"), text);
}

TEST(SettingsRun, WhatIsNotARegularFileIsOneLineNeverWaitedOnAndTheGameStarts) {
    for (const NotRegularFile& thing : notRegularFiles()) {
        TempFolder config;
        fs::create_directories(config / "vornham");
        const fs::path path = config / "vornham" / "settings";
        thing.make(path);
        const fs::file_type type = fs::status(path).type();
        ProgramResult r;
        {
            const WaitingWriter writer(path);
            r = windowRun(config.path(), {"--scale", "1"});
        }
        EXPECT_EQ(r.status, 0) << thing.kind << ": " << r.err;
        EXPECT_EQ(r.err, "vornham: " + path.string() + " is not a regular file; the defaults are used\n")
            << thing.kind;
        EXPECT_EQ(fs::status(path).type(), type) << thing.kind;
    }
}

TEST(SettingsRun, AReadOnlyFileIsOneLineAndIsLeftAlone) {
    TempFolder config;
    fs::create_directories(config / "vornham");
    const fs::path path = config / "vornham" / "settings";
    const std::string text = "# as I like it\nwindow-size = 800x600\n";
    writeFile(path, text);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The window opens at 640 x 480 and would remember it.
    ProgramResult r = windowRun(config.path(), {"--scale", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "vornham: cannot remember the window's settings: " + path.string() + " is read-only\n");
    EXPECT_EQ(fileText(path), text);
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST(SettingsRun, AHeadlessRunNeitherReadsNorMakesTheFile) {
    TempFolder config;
    fs::create_directories(config / "vornham");
    writeFile(config / "vornham" / "settings", "nonsense\n");
    ProgramResult r = runProgram({"--headless", "--keys", "<Enter>x"}, "/dev/null",
                                 {"XDG_CONFIG_HOME=" + config.path().string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    TempFolder empty;
    runProgram({"--headless", "--keys", "<Enter>x"}, "/dev/null",
               {"XDG_CONFIG_HOME=" + empty.path().string()});
    EXPECT_TRUE(empty.files().empty());
}

#endif  // VORNHAM_WINDOW
