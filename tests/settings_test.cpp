// The window's remembered settings: the file's text both ways, what a malformed file gives,
// where the file lives, reading and replacing it on disk, and the command line over it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "app/options.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(SettingsText, ReadsEverySettingAndSkipsCommentsAndBlankLines) {
    ParsedSettings p = parseSettings(
        "# a comment\n"
        "\n"
        "window-size = 1280x960\n"
        "  window-position=-40,  25  \r\n"
        "fullscreen = yes\n"
        "shot-dir =  /home/me/My Pictures \n");
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.settings.size, (WindowSize{1280, 960}));
    EXPECT_EQ(p.settings.position, (WindowPosition{-40, 25}));
    EXPECT_EQ(p.settings.fullscreen, true);
    EXPECT_EQ(p.settings.shotDir, "/home/me/My Pictures");
    // An empty file, or one of comments, gives nothing at all.
    for (const char* empty : {"", "\n\n", "# only\n   # comments"}) {
        ParsedSettings e = parseSettings(empty);
        EXPECT_EQ(e.error, "");
        EXPECT_EQ(e.settings, WindowSettings{});
    }
}

TEST(SettingsText, AMalformedLineIsNamedAndNothingIsTakenFromTheFile) {
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"fullscreen = maybe\n", "line 1: "},
        {"window-size = 1280x960\nwindow-size 640x480\n", "line 2: "},
        {"\n# c\nwindow-size = 0x480\n", "line 3: "},
        {"window-size = 1280 x\n", "line 1: "},
        {"window-size = 40000x480\n", "line 1: "},
        {"window-position = 10;20\n", "line 1: "},
        {"window-position = 10,99999\n", "line 1: "},
        {"fullscreen = yes\nfullscreen = no\n", "line 2: "},
        {"shot-dir =\n", "line 1: "},
        {"colour = blue\n", "line 1: "},
        {"fullscreen = yes\nnonsense", "line 2: "},
    };
    for (const auto& c : cases) {
        ParsedSettings p = parseSettings(c.text);
        EXPECT_EQ(p.error.rfind(c.line, 0), 0u) << c.text << " gave '" << p.error << "'";
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
        EXPECT_EQ(p.settings, WindowSettings{}) << c.text;
    }
}

TEST(SettingsText, WhatIsWrittenReadsBackTheSame) {
    const WindowSettings cases[] = {
        {},
        {WindowSize{640, 480}, std::nullopt, std::nullopt, std::nullopt},
        {WindowSize{1, 32767}, WindowPosition{-32768, 32767}, false, "/tmp"},
        {std::nullopt, WindowPosition{0, 0}, true, "/a folder/with = signs"},
    };
    for (const WindowSettings& s : cases) {
        ParsedSettings p = parseSettings(formatSettings(s));
        EXPECT_EQ(p.error, "");
        EXPECT_EQ(p.settings, s) << formatSettings(s);
    }
    // A folder that could not be read back the same is left out.
    for (const char* folder : {"/with\nbreak", " /lead", "/trail "}) {
        EXPECT_FALSE(rememberable(folder));
        WindowSettings s;
        s.shotDir = folder;
        EXPECT_EQ(parseSettings(formatSettings(s)).settings, WindowSettings{});
    }
}

TEST(SettingsPath, UnderTheConfigurationFolder) {
    EXPECT_EQ(settingsPath("/cfg", "/home/me"), "/cfg/vornham/settings");
    EXPECT_EQ(settingsPath(nullptr, "/home/me"), "/home/me/.config/vornham/settings");
    EXPECT_EQ(settingsPath("", "/home/me"), "/home/me/.config/vornham/settings");
    // A relative XDG_CONFIG_HOME is ignored.
    EXPECT_EQ(settingsPath("cfg", "/home/me"), "/home/me/.config/vornham/settings");
    EXPECT_EQ(settingsPath(nullptr, nullptr), "");
    EXPECT_EQ(settingsPath(nullptr, "relative"), "");
}

TEST(SettingsFile, IsMadeWhenFirstSavedAndReadBack) {
    TempFolder folder;
    const fs::path dir = folder.path();
    const std::string path = (dir / "config" / "vornham" / "settings").string();
    // Not there yet: the first run, the defaults and no complaint.
    LoadedSettings first = loadSettings(path);
    EXPECT_EQ(first.error, "");
    EXPECT_EQ(first.settings, WindowSettings{});
    WindowSettings s{WindowSize{1280, 960}, WindowPosition{10, 20}, true, dir.string()};
    EXPECT_EQ(saveSettings(path, s), "");
    LoadedSettings again = loadSettings(path);
    EXPECT_EQ(again.error, "");
    EXPECT_EQ(again.settings, s);
#ifndef _WIN32
    // Open to the user alone, as the configuration folder's convention asks.
    EXPECT_EQ(fs::status(dir / "config" / "vornham").permissions() & fs::perms::all, fs::perms::owner_all);
#endif
    // Saving again replaces the file and leaves nothing beside it.
    s.fullscreen = false;
    EXPECT_EQ(saveSettings(path, s), "");
    EXPECT_EQ(loadSettings(path).settings, s);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "config" / "vornham"), fs::directory_iterator()), 1);
}

TEST(SettingsFile, AFileThatCannotBeTakenGivesOneLineAndTheDefaults) {
    TempFolder folder;
    const fs::path dir = folder.path();
    writeFile(dir / "malformed", "window-size = 640x480\nfullscreen = sometimes\n");
    writeFile(dir / "huge", std::string(100000, '#'));
    fs::create_directories(dir / "folder");
    for (const std::string& path : {(dir / "malformed").string(), (dir / "huge").string(),
                                    (dir / "folder").string()}) {
        LoadedSettings loaded = loadSettings(path);
        EXPECT_EQ(loaded.error.rfind(path + ": ", 0), 0u) << loaded.error;
        EXPECT_EQ(loaded.error.find('\n'), std::string::npos) << loaded.error;
        EXPECT_EQ(loaded.settings, WindowSettings{}) << path;
    }
    EXPECT_NE(loadSettings((dir / "malformed").string()).error.find("line 2"), std::string::npos);
    // A folder that cannot be made, or a file in the way of one, is said in one line.
    writeFile(dir / "plain", "x");
    for (const std::string& path : {(dir / "plain" / "vornham" / "settings").string(),
                                    (dir / "plain" / "settings").string()}) {
        std::string why = saveSettings(path, WindowSettings{});
        EXPECT_NE(why, "") << path;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
    EXPECT_NE(saveSettings("", WindowSettings{}), "");
}

TEST(SettingsAndOptions, TheCommandLineWinsOverTheFile) {
    const WindowSettings file{WindowSize{800, 600}, WindowPosition{10, 20}, false, "/pictures"};
    auto with = [&](const std::vector<std::string>& args) {
        ParsedOptions parsed = parseOptions(args);
        EXPECT_EQ(parsed.error, "");
        return windowSettingsFor(parsed.options, file);
    };
    EXPECT_EQ(with({}), file);
    EXPECT_EQ(with({"--fullscreen"}).fullscreen, true);
    EXPECT_EQ(with({"--shot-dir", "/tmp"}).shotDir, "/tmp");
    const WindowSettings scaled = with({"--scale", "2"});
    EXPECT_EQ(scaled.size, std::nullopt);
    EXPECT_EQ(scaled.position, file.position);
    // Nothing remembered: only what the command line says.
    EXPECT_EQ(windowSettingsFor(parseOptions({}).options, {}), WindowSettings{});
}

TEST(SettingsAndOptions, WhatIsRememberedIsWhereTheWindowStoodAndTheFolderGiven) {
    const WindowSettings before{WindowSize{800, 600}, WindowPosition{10, 20}, false, "/pictures"};
    const WindowPlace closed{WindowSize{1000, 750}, WindowPosition{5, 6}, true};
    const WindowSettings kept = settingsToRemember(before, parseOptions({}).options, closed);
    EXPECT_EQ(kept, (WindowSettings{WindowSize{1000, 750}, WindowPosition{5, 6}, true, "/pictures"}));
    // A relative --shot-dir is remembered as the folder it names from here.
    const WindowSettings given = settingsToRemember(before, parseOptions({"--shot-dir", "."}).options, closed);
    ASSERT_TRUE(given.shotDir);
    EXPECT_TRUE(fs::path(*given.shotDir).is_absolute()) << *given.shotDir;
    EXPECT_TRUE(fs::equivalent(*given.shotDir, fs::current_path())) << *given.shotDir;
    // A window never moved from where it was centred leaves no place to remember.
    EXPECT_EQ(settingsToRemember(before, {}, {WindowSize{640, 480}, std::nullopt, false}).position, std::nullopt);
}
