// The window's remembered settings: the file's text both ways, what a malformed file gives,
// where the file lives, reading and replacing it on disk, and the command line over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/options/options.h"
#include "app/options/settings.h"
#include "file_kinds.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps \r\n and byte-order marks as given, where text mode on Windows would turn each
// \n into \r\n. The stream is a temporary, so it is flushed and closed by the end of the statement
// and the next line can already read the file.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(SettingsText, ReadsEverySettingAndSkipsCommentsAndBlankLines) {
    // The odd spacing is part of the check: blanks before a name, around the = and after the comma
    // go, and so does the \r before a line break, while the space inside "My Pictures" must stay.
    ParsedSettings p = parseSettings(
        "# a comment\n"
        "\n"
        "window-size = 1280x960\n"
        "  window-position=-40,  25  \r\n"
        "fullscreen = yes\n"
        "shot-dir =  /home/me/My Pictures \n"
        "shots = raw\n"
        "speech = on\n");
    EXPECT_EQ(p.error, "");
    // The extra parentheses keep the comma inside the braces from being read as one between the
    // macro's arguments.
    EXPECT_EQ(p.settings.size, (WindowSize{1280, 960}));
    EXPECT_EQ(p.settings.position, (WindowPosition{-40, 25}));
    EXPECT_EQ(p.settings.fullscreen, true);
    EXPECT_EQ(p.settings.shotDir, "/home/me/My Pictures");
    EXPECT_EQ(p.settings.shots, ShotShape::raw);
    EXPECT_EQ(p.settings.speech, true);
    EXPECT_EQ(parseSettings("shots = 4:3\n").settings.shots, ShotShape::fourByThree);
    // An empty optional does not equal false, so this tells "off" apart from a file that says
    // nothing of speech.
    EXPECT_EQ(parseSettings("speech = off\n").settings.speech, false);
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
        {"shots = square\n", "line 1: shots must be 4:3 or raw"},
        {"shots =\n", "line 1: shots must be 4:3 or raw"},
        {"shots = raw\nshots = 4:3\n", "line 2: shots is given twice"},
        {"speech = yes\n", "line 1: speech must be on or off"},
        {"speech =\n", "line 1: speech must be on or off"},
        {"speech = on\nspeech = off\n", "line 2: speech is given twice"},
        {"colour = blue\n", "line 1: "},
        {"fullscreen = yes\nnonsense", "line 2: "},
        {"=\n", "line 1: "},
    };
    for (const auto& c : cases) {
        ParsedSettings p = parseSettings(c.text);
        // With a start position of 0, rfind can match only at the very beginning, which makes this
        // a prefix test: 0 when the error starts with the expected text, npos otherwise. Most rows
        // give just the line number and leave the wording open.
        EXPECT_EQ(p.error.rfind(c.line, 0), 0u) << c.text << " gave '" << p.error << "'";
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
        EXPECT_EQ(p.settings, WindowSettings{}) << c.text;
    }
}

TEST(SettingsText, WhatIsWrittenReadsBackTheSame) {
    // The fields stand in the order size, position, fullscreen, shot folder, shots, speech, and {}
    // for one of them is an empty optional, not false or zero. The third row holds the limits 1,
    // 32767 and -32768; the folder with " = " in it shows that a value may itself hold the sign
    // that ends the name.
    const WindowSettings cases[] = {
        {},
        {WindowSize{640, 480}, std::nullopt, std::nullopt, std::nullopt, {}, {}},
        {WindowSize{1, 32767}, WindowPosition{-32768, 32767}, false, "/tmp", {}, {}},
        {std::nullopt, WindowPosition{0, 0}, true, "/a folder/with = signs", {}, {}},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, ShotShape::raw, {}},
        {WindowSize{933, 700}, std::nullopt, std::nullopt, "/tmp", ShotShape::fourByThree, {}},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true},
        {WindowSize{640, 480}, std::nullopt, true, std::nullopt, ShotShape::raw, false},
    };
    for (const WindowSettings& s : cases) {
        // The text between the two calls is not compared here, only that nothing is lost, added or
        // refused on the way through it.
        ParsedSettings p = parseSettings(formatSettings(s));
        EXPECT_EQ(p.error, "");
        EXPECT_EQ(p.settings, s) << formatSettings(s);
    }
    // A folder that could not be read back the same is left out.
    for (const char* folder :
         {"/with\nbreak", " /lead", "/trail ", "/with\ttab", "/with\x1b[2Jescape", "/del\x7f"}) {
        // A line break would end the value early and blanks at either end are trimmed by the
        // parser, so such folders would come back changed or as an error. rememberable() is the
        // question and formatSettings() has to follow its answer.
        EXPECT_FALSE(rememberable(folder));
        WindowSettings s;
        s.shotDir = folder;
        // The folder is the one thing set, so leaving it out gives settings that are wholly empty.
        // A folder written in spite of the rule would show up either as a value or as a different
        // one from a trimmed line.
        EXPECT_EQ(parseSettings(formatSettings(s)).settings, WindowSettings{});
    }
}

TEST(SettingsText, AValueOutOfRangeOrWithAControlCharacterIsNamedAsSuch) {
    using namespace std::string_literals;
    // The text is a std::string because one row holds a NUL byte; as a plain char pointer it would
    // end there, and the rest of the line would never reach the parser. That row needs the s
    // suffix for the same reason.
    const struct {
        std::string text, error;
    } cases[] = {
        // The form is right, the numbers are not: the range is what is said.
        {"window-size = 99999x99999\n", "line 1: window-size's width and height must each be 1 to 32767"},
        {"window-size = 0x480\n", "line 1: window-size's width and height must each be 1 to 32767"},
        {"window-size = 640x99999999999999999999999\n",
         "line 1: window-size's width and height must each be 1 to 32767"},
        {"window-position = 10,99999\n", "line 1: window-position's x and y must each be -32768 to 32767"},
        {"window-position = -99999999999999999999999,0\n",
         "line 1: window-position's x and y must each be -32768 to 32767"},
        // The form is wrong.
        {"window-size = 1280 x\n", "line 1: window-size must be WIDTHxHEIGHT, such as 1280x960"},
        {"window-size = 1280x960x2\n", "line 1: window-size must be WIDTHxHEIGHT, such as 1280x960"},
        {"window-position = 10;20\n", "line 1: window-position must be X,Y, such as 100,40"},
        // Control characters anywhere in a value, a NUL byte among them.
        {"shot-dir = /tmp/a\0b\n"s, "line 1: shot-dir must not hold a control character (here code 0)"},
        {"shot-dir = /tmp/a\tb\n", "line 1: shot-dir must not hold a control character (here code 9)"},
        {"shot-dir = /tmp/a\rb\n", "line 1: shot-dir must not hold a control character (here code 13)"},
        {"# ok\nshot-dir = /tmp/\x1b[2J\n",
         "line 2: shot-dir must not hold a control character (here code 27)"},
        {"fullscreen = y\x7f\n", "line 1: fullscreen must not hold a control character (here code 127)"},
    };
    for (const auto& c : cases) {
        ParsedSettings p = parseSettings(c.text);
        // The whole message is compared here, so its wording is fixed too. A number too long for
        // any built-in integer, as in 640x99999999999999999999999, must still be told as out of
        // range and not as a wrong form, so a failed conversion cannot simply count as malformed.
        EXPECT_EQ(p.error, c.error) << c.text;
        EXPECT_EQ(p.settings, WindowSettings{}) << c.text;
    }
    // A NUL byte in a folder given on the way in is not written out either.
    WindowSettings s;
    // Without the s suffix the literal would be cut at the NUL and become "/tmp/a", which has no
    // control character to object to.
    s.shotDir = "/tmp/a\0b"s;
    EXPECT_FALSE(rememberable(*s.shotDir));
    EXPECT_EQ(formatSettings(s).find('\0'), std::string::npos);
}

TEST(SettingsText, AByteOrderMarkAtTheStartIsSkipped) {
    // Only one mark is dropped. With two at the start, the second becomes part of the first name
    // and is quoted in the error; one after the last line break makes a third line with no = in
    // it.
    const struct {
        const char* text;
        std::string error;
    } cases[] = {
        {"\xEF\xBB\xBFwindow-size = 640x480\n", ""},
        {"\xEF\xBB\xBF# a comment\r\nwindow-size = 640x480\r\n", ""},
        // Only at the start.
        {"\xEF\xBB\xBF\xEF\xBB\xBFwindow-size = 640x480\n",
         "line 1: '\xEF\xBB\xBFwindow-size' is not a setting"},
        {"\nwindow-size = 640x480\n\xEF\xBB\xBF", "line 3: not a setting (name = value)"},
    };
    for (const auto& c : cases) {
        ParsedSettings p = parseSettings(c.text);
        EXPECT_EQ(p.error, c.error) << c.text;
        // The rows with an error have no size to look at, since a refused file yields empty
        // settings.
        if (c.error.empty()) {
            EXPECT_EQ(p.settings.size, (WindowSize{640, 480})) << c.text;
        }
    }
}

TEST(SettingsText, AnUpdateChangesTheLinesOfWhatChangedAndKeepsEveryOtherLine) {
    const WindowSize small{640, 480}, large{1024, 768};
    // Both differ from the rows they are used in by a single value, the size, so the other lines
    // of those rows have to come out byte for byte as they went in.
    const WindowSettings largeWithShots{large, std::nullopt, std::nullopt, "/pics", {}, {}};
    const WindowSettings smallWithShots{small, std::nullopt, false, "/p", {}, {}};
    // A line is rewritten only when its parsed value differs: 0640x480 reads as 640x480 and stays
    // with its odd spacing, while the changed fullscreen line loses its leading tab. Settings the
    // file lacks go at the end, size before position. In the byte-order mark row the literal is
    // split because the f of fullscreen is a hex digit and would be taken into \xBF.
    const struct {
        const char* name;
        std::string before;
        WindowSettings settings;
        std::string after;
    } cases[] = {
        {"a changed value in its place, comments and blank lines kept",
         "# my window\nwindow-size = 800x600\n\n  # where shots go\nshot-dir = /pics\n", largeWithShots,
         "# my window\nwindow-size = 1024x768\n\n  # where shots go\nshot-dir = /pics\n"},
        {"CRLF kept, and given to a setting added at the end",
         "# mine\r\nwindow-size = 640x480\r\n",
         {small, {}, true, {}, {}, {}},
         "# mine\r\nwindow-size = 640x480\r\nfullscreen = yes\r\n"},
        {"a line rewritten keeps its own ending",
         "fullscreen = no\r\nwindow-size = 640x480\n",
         {small, {}, true, {}, {}, {}},
         "fullscreen = yes\r\nwindow-size = 640x480\n"},
        {"an unchanged setting stays as the player wrote it",
         "window-size=0640x480   \n\tfullscreen = no\n",
         {small, {}, true, {}, {}, {}},
         "window-size=0640x480   \nfullscreen = yes\n"},
        {"the player's order is kept", "shot-dir = /p\nfullscreen = no\nwindow-size = 1x1\n", smallWithShots,
         "shot-dir = /p\nfullscreen = no\nwindow-size = 640x480\n"},
        {"the shape of shots stays as the player wrote it",
         "shots  =  raw\n",
         {small, {}, {}, {}, ShotShape::raw, {}},
         "shots  =  raw\nwindow-size = 640x480\n"},
        {"a setting no longer given is taken out",
         "window-size = 640x480\nwindow-position = 5,6\n# end\n",
         {small, {}, {}, {}, {}, {}},
         "window-size = 640x480\n# end\n"},
        {"a last line without a break gets one before a line added",
         "fullscreen = no",
         {small, {}, true, {}, {}, {}},
         "fullscreen = yes\nwindow-size = 640x480\n"},
        {"a byte-order mark stays",
         "\xEF\xBB\xBF"
         "fullscreen = no\r\n",
         {{}, {}, true, {}, {}, {}},
         "\xEF\xBB\xBF"
         "fullscreen = yes\r\n"},
        {"a file of comments gets the settings after them",
         "# only comments\n",
         {small, WindowPosition{-5, 7}, {}, {}, {}, {}},
         "# only comments\nwindow-size = 640x480\nwindow-position = -5,7\n"},
        {"speech said by the player stays, a change in its place",
         "speech = on\nfullscreen = no\n",
         {{}, {}, true, {}, {}, true},
         "speech = on\nfullscreen = yes\n"},
        {"speech turned off", "speech = on\n", {{}, {}, {}, {}, {}, false}, "speech = off\n"},
        {"an empty file is written as a new one",
         "",
         {small, {}, {}, {}, {}, {}},
         formatSettings({small, {}, {}, {}, {}, {}})},
    };
    for (const auto& c : cases) {
        // updatedSettings() is given text that parses, so a row with a broken "before" is a
        // mistake in the table; ASSERT ends the test there instead of comparing results that mean
        // nothing.
        ASSERT_EQ(parseSettings(c.before).error, "") << c.name;
        const std::string after = updatedSettings(c.before, c.settings);
        EXPECT_EQ(after, c.after) << c.name;
        // Reading the result back checks the table as well as the function: a setting left over,
        // lost or given twice would show here even if the expected text had the same mistake.
        const ParsedSettings back = parseSettings(after);
        EXPECT_EQ(back.error, "") << c.name;
        EXPECT_EQ(back.settings, c.settings) << c.name;
    }
}

TEST(SettingsPath, UnderTheHostsConfigurationFolder) {
    // An empty path means there is nowhere to keep the file, and saveSettings() answers such a
    // path with an error. Of the rows for one platform, those with a relative folder must never
    // yield a path under the working directory.
    const struct {
        std::map<std::string, std::string> environment;
        std::string path;
    } cases[] = {
#ifdef _WIN32
        {{{"APPDATA", "C:\\Users\\me\\AppData\\Roaming"}},
         "C:\\Users\\me\\AppData\\Roaming\\vornham\\settings"},
        {{{"APPDATA", "d:/roaming/"}}, "d:/roaming/vornham\\settings"},
        {{{"APPDATA", "\\\\server\\share\\me"}}, "\\\\server\\share\\me\\vornham\\settings"},
        // A relative APPDATA is no place to keep anything; the POSIX variables count for nothing.
        {{{"APPDATA", "Roaming"}}, ""},
        {{{"APPDATA", "C:Roaming"}}, ""},
        {{{"APPDATA", ""}}, ""},
        {{{"XDG_CONFIG_HOME", "C:\\cfg"}, {"HOME", "C:\\Users\\me"}}, ""},
#else
        {{{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/me"}}, "/cfg/vornham/settings"},
        {{{"HOME", "/home/me"}}, "/home/me/.config/vornham/settings"},
        {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/me"}}, "/home/me/.config/vornham/settings"},
        // A relative XDG_CONFIG_HOME is ignored; Windows's variable counts for nothing.
        {{{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/me"}}, "/home/me/.config/vornham/settings"},
        {{}, ""},
        {{{"HOME", "relative"}}, ""},
        {{{"APPDATA", "/roaming"}}, ""},
#endif
    };
    for (const auto& c : cases) {
        // Answers as getenv does: nullptr for a variable that is not set, and a pointer to "" for
        // one set to nothing, a difference some rows rely on. The pointer leads into the row's own
        // map, which outlives the call.
        const auto environment = [&](const char* name) {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(settingsPath(environment), c.path)
            << (c.environment.empty() ? "" : c.environment.begin()->second);
    }
}

TEST(SettingsFile, IsMadeWhenFirstSavedAndReadBack) {
    TempFolder folder;
    const fs::path dir = folder.path();
    // Neither "config" nor "vornham" exists yet, so the first save has to make both folders, while
    // the load before it must take their absence as calmly as that of the file.
    const std::string path = (dir / "config" / "vornham" / "settings").string();
    // Not there yet: the first run, the defaults and no complaint.
    LoadedSettings first = loadSettings(path);
    EXPECT_EQ(first.error, "");
    EXPECT_EQ(first.settings, WindowSettings{});
    WindowSettings s{WindowSize{1280, 960}, WindowPosition{10, 20}, true, dir.string(), {}, {}};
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
    // Counts the folder's entries. More than 1 would mean that a file used during the write was
    // left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "config" / "vornham"), fs::directory_iterator()), 1);
}

TEST(SettingsFile, AFileThatCannotBeTakenGivesOneLineAndTheDefaults) {
    TempFolder folder;
    const fs::path dir = folder.path();
    // The first line is good, so a loader that kept what it had read before the error would return
    // 640x480 here.
    writeFile(dir / "malformed", "window-size = 640x480\nfullscreen = sometimes\n");
    // One long line of # is a valid comment, so nothing but its length of 100000 bytes can be the
    // reason for refusing it.
    writeFile(dir / "huge", std::string(100000, '#'));
    for (const std::string& path : {(dir / "malformed").string(), (dir / "huge").string()}) {
        LoadedSettings loaded = loadSettings(path);
        // The path comes first in the message, followed by the reason; searching from position 0
        // makes this a prefix test.
        EXPECT_EQ(loaded.error.rfind(path + ": ", 0), 0u) << loaded.error;
        EXPECT_EQ(loaded.error.find('\n'), std::string::npos) << loaded.error;
        EXPECT_EQ(loaded.settings, WindowSettings{}) << path;
    }
    EXPECT_NE(loadSettings((dir / "malformed").string()).error.find("line 2"), std::string::npos);
    // A folder that cannot be made, or a file in the way of one, is said in one line.
    writeFile(dir / "plain", "x");
    // "plain" is a file, so in the first path the folder "vornham" cannot be made beneath it, and
    // in the second the parent itself is no folder.
    for (const std::string& path :
         {(dir / "plain" / "vornham" / "settings").string(), (dir / "plain" / "settings").string()}) {
        std::string why = saveSettings(path, WindowSettings{});
        EXPECT_NE(why, "") << path;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
    EXPECT_NE(saveSettings("", WindowSettings{}), "");
}

TEST(SettingsFile, WhatIsNotARegularFileIsNeitherReadNorWaitedOnNorReplaced) {
    const WindowSettings s{WindowSize{800, 600}, std::nullopt, true, std::nullopt, {}, {}};
    for (const NotRegularFile& thing : notRegularFiles()) {
        TempFolder folder;
        const fs::path path = folder / "settings";
        thing.make(path);
        // status() follows a link and is_symlink() looks at the link itself, so both are noted:
        // together they show afterwards whether the thing at the path was swapped for another,
        // even when it is a link to something of the same type.
        const fs::file_type type = fs::status(path).type();
        const bool link = fs::is_symlink(path);
        {
            // The braces end the writer's life before the path is examined again below.
            const WaitingWriter writer(path);
            const LoadedSettings loaded = loadSettings(path.string());
            EXPECT_EQ(loaded.error, path.string() + " is not a regular file") << thing.kind;
            EXPECT_EQ(loaded.settings, WindowSettings{}) << thing.kind;
            // Saving refuses with the same words as loading, although the settings passed are good
            // ones: what stands at the path decides.
            EXPECT_EQ(saveSettings(path.string(), s), path.string() + " is not a regular file") << thing.kind;
        }
        EXPECT_EQ(fs::status(path).type(), type) << thing.kind;
        EXPECT_EQ(fs::is_symlink(path), link) << thing.kind;
    }
}

TEST(SettingsFile, AnUpdateKeepsThePlayersCommentsAndLineEndings) {
    TempFolder folder;
    const fs::path path = folder / "settings";
    writeFile(path, "\xEF\xBB\xBF# set by hand\r\nwindow-size = 800x600\r\n\r\n# big\r\nfullscreen = no\r\n");
    // Three fates in one save: the size is unchanged and its line stays, fullscreen changes from
    // no to yes in its place, and the position is new and goes at the end with the file's own
    // \r\n.
    EXPECT_EQ(saveSettings(path.string(),
                           {WindowSize{800, 600}, WindowPosition{3, 4}, true, std::nullopt, {}, {}}),
              "");
    EXPECT_EQ(fileText(path),
              "\xEF\xBB\xBF# set by hand\r\nwindow-size = 800x600\r\n\r\n# big\r\nfullscreen = yes\r\n"
              "window-position = 3,4\r\n");
}

TEST(SettingsFile, AFileMadeReadOnlyIsLeftAsItIs) {
    TempFolder folder;
    const fs::path path = folder / "settings";
    const std::string text = "# mine, do not touch\nwindow-size = 800x600\n";
    writeFile(path, text);
    // Takes the write bit from owner, group and others alike. On POSIX, renaming a new file over
    // this one would need write permission on the folder alone, so the refusal has to come from
    // looking at the file's own bits.
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Read back after the change, not computed, because the host decides which bits it really
    // keeps.
    const fs::perms before = fs::status(path).permissions();
    EXPECT_EQ(saveSettings(path.string(), {WindowSize{1024, 768}, std::nullopt, true, std::nullopt, {}, {}}),
              path.string() + " is read-only");
    EXPECT_EQ(fileText(path), text);
    EXPECT_EQ(fs::status(path).permissions(), before);
    // A refused save must not leave a half-made file beside the old one either.
    EXPECT_EQ(folder.files(), std::vector<std::string>{"settings"});
}

TEST(SettingsFile, AFileBrokenSinceItWasReadIsLeftAsItIs) {
    TempFolder folder;
    const fs::path path = folder / "settings";
    const std::string text = "window-size = 800x600\nfullscreen = sometimes\n";
    writeFile(path, text);
    // Saving parses the text that is on disk at that moment and reports its error with the path in
    // front. Writing 1024x768 over it would lose the player's edit along with the mistake.
    EXPECT_EQ(saveSettings(path.string(), {WindowSize{1024, 768}, std::nullopt, true, std::nullopt, {}, {}}),
              path.string() + ": line 2: fullscreen must be yes or no");
    EXPECT_EQ(fileText(path), text);
}

TEST(SettingsFile, TheLeftoverOfAWriteThatWasKilledIsRemovedAtTheNextSave) {
    TempFolder folder;
    const fs::path path = folder / "settings";
    writeFile(path, "window-size = 800x600\n");
    // What a run killed between writing the new file beside the old and renaming it leaves.
    writeFile(folder / "settings.vornham-partial-a1B2c3", "window-size = 1024x");
    // Only the size is given, and it differs from the file's 800x600, so this save has something
    // to write and takes the full path.
    EXPECT_EQ(saveSettings(path.string(),
                           {WindowSize{1024, 768}, std::nullopt, std::nullopt, std::nullopt, {}, {}}),
              "");
    // The new size comes from the settings passed in; the cut-off "1024x" of the leftover must
    // play no part.
    EXPECT_EQ(fileText(path), "window-size = 1024x768\n");
    EXPECT_EQ(folder.files(), std::vector<std::string>{"settings"});
}

#ifndef _WIN32
TEST(SettingsFile, IsWrittenThroughALinkToItsTargetWithItsModeKept) {
    TempFolder folder;
    fs::create_directories(folder / "dotfiles");
    fs::create_directories(folder / "config" / "vornham");
    const fs::path target = folder / "dotfiles" / "vornham-settings";
    const fs::path link = folder / "config" / "vornham" / "settings";
    writeFile(target, "# kept in my dotfiles\nwindow-size = 800x600\n");
    // The target is relative and so counts from the folder that holds the link: two steps up from
    // config/vornham, then into dotfiles. Resolving it from the working directory would miss the
    // file.
    fs::create_symlink("../../dotfiles/vornham-settings", link);
    // Two modes, since a new file made with one fixed mode could match one of them by chance but
    // not both.
    for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                                 fs::perms::owner_read | fs::perms::owner_write}) {
        fs::permissions(target, mode);
        // The file starts at 800x600, so the order 1024x768 then 800x600 makes each save a real
        // change, in the second round of modes as well.
        for (const WindowSize size : {WindowSize{1024, 768}, WindowSize{800, 600}}) {
            EXPECT_EQ(saveSettings(link.string(), {size, std::nullopt, std::nullopt, std::nullopt, {}, {}}),
                      "");
            // A rename onto the link's own path would put a regular file in its place and leave
            // the one in dotfiles untouched; this and the next check catch either half of that.
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(fileText(target), "# kept in my dotfiles\nwindow-size = " + std::to_string(size.width) +
                                            "x" + std::to_string(size.height) + "\n");
            EXPECT_EQ(fs::status(target).permissions(), mode);
        }
    }
    // One entry in each folder: nothing used for the write remains beside the target or beside the
    // link.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "dotfiles"), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "config" / "vornham"), fs::directory_iterator()),
              1);
}
#endif

TEST(SettingsAndOptions, TheCommandLineWinsOverTheFile) {
    const WindowSettings file{WindowSize{800, 600}, WindowPosition{10, 20}, false, "/pictures", {}, {}};
    // Parses the arguments and lays them over the same file settings each time, so the calls below
    // do not affect one another. EXPECT is used because ASSERT returns without a value, which a
    // lambda with a result does not allow.
    auto with = [&](const std::vector<std::string>& args) {
        ParsedOptions parsed = parseOptions(args);
        EXPECT_EQ(parsed.error, "");
        return windowSettingsFor(parsed.options, file);
    };
    EXPECT_EQ(with({}), file);
    EXPECT_EQ(with({"--fullscreen"}).fullscreen, true);
    EXPECT_EQ(with({"--shot-dir", "/tmp"}).shotDir, "/tmp");
    // With neither the file nor the command line speaking of it, speech stays unset and does not
    // turn into false.
    EXPECT_EQ(with({}).speech, std::nullopt);
    EXPECT_EQ(with({"--speak"}).speech, true);
    const WindowSettings scaled = with({"--scale", "2"});
    // --scale sets aside the size from the file, 800x600, while the position is still taken over.
    EXPECT_EQ(scaled.size, std::nullopt);
    EXPECT_EQ(scaled.position, file.position);
    // Nothing remembered: only what the command line says.
    EXPECT_EQ(windowSettingsFor(parseOptions({}).options, {}), WindowSettings{});
}

// Speech is the player's to write in the file: a window run keeps the line as it stands, and
// --speak for one run is not remembered.
TEST(SettingsAndOptions, SpeechIsKeptAsTheFileSaysAndSpeakIsNotRemembered) {
    const WindowPlace closed{WindowSize{933, 700}, std::nullopt, false};
    // Unset, on and off are three different states here. Unset and off are the telling ones: if
    // --speak leaked into what is remembered, both would come back as true.
    for (const std::optional<bool> speech :
         {std::optional<bool>(), std::optional(true), std::optional(false)}) {
        WindowSettings before;
        before.speech = speech;
        EXPECT_EQ(settingsToRemember(before, parseOptions({"--speak"}).options, closed).speech, speech);
        EXPECT_EQ(windowSettingsFor(parseOptions({}).options, before).speech, speech);
    }
}

TEST(SettingsAndOptions, TheShapeOfShotsIsKeptAsTheFileSaysAndReachesTheWindow) {
    WindowSettings before;
    before.shots = ShotShape::raw;
    const WindowPlace closed{WindowSize{933, 700}, std::nullopt, false};
    // The window's closing place holds no shape of shots, so the value can come only from the
    // settings that were read before.
    EXPECT_EQ(settingsToRemember(before, parseOptions({}).options, closed).shots, ShotShape::raw);
    EXPECT_EQ(windowSettingsFor(parseOptions({}).options, before).shots, ShotShape::raw);
}

TEST(SettingsAndOptions, WhatIsRememberedIsWhereTheWindowStoodAndTheFolderGiven) {
    // Size, position and fullscreen all differ from those in the closing place, so the result
    // shows which side each came from: those three from the window, the folder from the settings
    // before.
    const WindowSettings before{WindowSize{800, 600}, WindowPosition{10, 20}, false, "/pictures", {}, {}};
    const WindowPlace closed{WindowSize{1000, 750}, WindowPosition{5, 6}, true};
    const WindowSettings kept = settingsToRemember(before, parseOptions({}).options, closed);
    EXPECT_EQ(kept, (WindowSettings{WindowSize{1000, 750}, WindowPosition{5, 6}, true, "/pictures", {}, {}}));
    // A relative --shot-dir is remembered as the folder it names from here.
    const WindowSettings given =
        settingsToRemember(before, parseOptions({"--shot-dir", "."}).options, closed);
    // ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(given.shotDir);
    EXPECT_TRUE(fs::path(*given.shotDir).is_absolute()) << *given.shotDir;
    // Compares the folders themselves, not their spelling: an absolute path that still ends in "."
    // names the same place with other text.
    EXPECT_TRUE(fs::equivalent(*given.shotDir, fs::current_path())) << *given.shotDir;
    // A window never moved from where it was centred leaves no place to remember.
    EXPECT_EQ(settingsToRemember(before, {}, {WindowSize{640, 480}, std::nullopt, false}).position,
              std::nullopt);
}
