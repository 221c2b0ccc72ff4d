// The key notation, the PC key map it rests on, and the command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/options/options.h"
#include "platform/input/keymap.h"
#include "platform/input/script.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Binary mode puts the bytes on disk as they stand, line ends and byte order marks included. The
// ASSERT needs a void function and leaves only this helper, so after a failed open the calling
// test still goes on.
void writeFile(const fs::path& path, const std::string& text) {
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// The message is streamed only when the check fails, so the error is dereferenced only when there
// is one. A script that fails to parse marks the test as failed but still returns the steps it
// got.
std::vector<ScriptStep> stepsOf(std::string_view script) {
    ParsedScript parsed = parseScript(script);
    EXPECT_FALSE(parsed.error) << script << ": " << parsed.error->message;
    return parsed.steps;
}

// For scripts that must come to exactly one key press. With no step at all, at(0) throws, and
// std::get throws when the step is a shot, pause or check; either ends the test as a failure
// instead of comparing a wrong value.
KeyEvent onlyKey(std::string_view script) {
    auto steps = stepsOf(script);
    EXPECT_EQ(steps.size(), 1u) << script;
    return std::get<KeyEvent>(steps.at(0));
}

}  // namespace

TEST(KeyNotation, NamesAndModifiers) {
    struct Case {
        const char* script;
        KeyEvent key;
    };
    // Keys with a character code come as character, the others as extended with a PC scan code.
    // Ctrl with a letter gives the letter's place in the alphabet (C is 3, Z is 26), while Alt
    // gives the key's scan code (Q is 16). F11 is 133 although F10 is 68, so function keys cannot
    // be worked out by counting on from F1. Names are read in either case.
    const Case cases[] = {
        {"a", KeyEvent::character('a')},
        {" ", KeyEvent::character(' ')},
        {"<lt>", KeyEvent::character('<')},
        {"<LT>", KeyEvent::character('<')},
        {"<Enter>", KeyEvent::character(13)},
        {"<esc>", KeyEvent::character(27)},
        {"<Backspace>", KeyEvent::character(8)},
        {"<Tab>", KeyEvent::character(9)},
        {"<Space>", KeyEvent::character(32)},
        {"<Up>", KeyEvent::extended(72)},
        {"<DOWN>", KeyEvent::extended(80)},
        {"<PgUp>", KeyEvent::extended(73)},
        {"<Del>", KeyEvent::extended(83)},
        {"<F10>", KeyEvent::extended(68)},
        {"<F11>", KeyEvent::extended(133)},
        {"<Ctrl+C>", KeyEvent::character(3)},
        {"<ctrl+z>", KeyEvent::character(26)},
        {"<Alt+Q>", KeyEvent::extended(16)},
        {"<Alt+1>", KeyEvent::extended(120)},
        {"<Shift+F1>", KeyEvent::extended(84)},
        {"<Ctrl+F1>", KeyEvent::extended(94)},
        {"<Shift+a>", KeyEvent::character('A')},
        {"<Shift+Tab>", KeyEvent::extended(15)},
        {"<Ctrl+End>", KeyEvent::extended(117)},
        {"<Ctrl+Left>", KeyEvent::extended(115)},
        {"<Ctrl+Enter>", KeyEvent::character(10)},
        {"<Ctrl+Break>", KeyEvent::breakKey()},
        {"<code:200>", KeyEvent::character(200)},
        {"<scan:0>", KeyEvent::extended(0)},
        {"<scan:255>", KeyEvent::extended(255)},
        // A space after a modifier is its "+": a page address's query reads "+" as a space.
        {"<Ctrl Break>", KeyEvent::breakKey()},
        {"<Alt 6>", KeyEvent::extended(125)},
        {"<Shift Tab>", KeyEvent::extended(15)},
        {"<ctrl c>", KeyEvent::character(3)},
        {"<Ctrl Alt+Q>", KeyEvent::extended(16)},
    };
    for (const Case& c : cases) EXPECT_EQ(onlyKey(c.script), c.key) << c.script;
}

TEST(KeyNotation, ShotsPausesAndIgnoredWhitespace) {
    // The line feed, tab and carriage return between tokens add no step, which leaves the key, the
    // shot and the pause. Inside a shot's path a space counts, as in "a b.png".
    auto steps = stepsOf("x\n\t\r<shot:/tmp/a b.png><pause:250>");
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(std::get<ShotStep>(steps[1]).path, "/tmp/a b.png");
    EXPECT_EQ(std::get<PauseStep>(steps[2]).milliseconds, 250);
    // A combination the keyboard ignores is a key press that delivers nothing.
    EXPECT_TRUE(stepsOf("<Ctrl+1>").empty());
}

// The offset counts bytes from the start of the script to the opening of the faulty token, not to
// the bad character within it: "abc<Up" fails at 3, where the unclosed "<" stands.
TEST(KeyNotation, ErrorsNameWhereTheyAre) {
    struct Case {
        const char* script;
        std::size_t offset;
    };
    // These cases mark the edges of what is accepted: 0 and 256 lie just outside the character
    // codes, F0 and F13 just outside the function keys. One space may stand for the "+", but two
    // may not, and Break needs its Ctrl.
    const Case cases[] = {
        {"ab<Foo>", 2},   {"<code:0>", 0}, {"<code:256>", 0}, {"x<scan:-1>", 1},    {"<shot:>", 0},
        {"<pause:x>", 0}, {"abc<Up", 3},   {"\x01", 0},       {"\xC3\xA9", 0},      {"<Ctrl+>", 0},
        {"<F13>", 0},     {"<F0>", 0},     {"<Ctrl >", 0},    {"<Ctrl  Break>", 0}, {"<Break>", 0},
    };
    for (const Case& c : cases) {
        ParsedScript parsed = parseScript(c.script);
        // This has to be an ASSERT: the lines below dereference the error, which is empty if the
        // script was wrongly taken.
        ASSERT_TRUE(parsed.error) << c.script;
        EXPECT_EQ(parsed.error->offset, c.offset) << c.script;
        EXPECT_FALSE(parsed.error->message.empty());
    }
}

TEST(KeyNotation, ACharacterThatIsNoKeyIsToldHowToWriteTheKeyMeant) {
    struct Case {
        // A std::string, because one script is a single zero byte; as a C string it would end
        // before its first character and parse as an empty script.
        std::string script;
        const char* told;  // in the message
    };
    // The code in the message is the decimal value of the first byte that is refused: 0x1B is 27,
    // and 0xEF, which opens a UTF-8 byte order mark, is 239. The parser itself does not skip such
    // a mark; it is allowed for only when a keys file is read.
    const Case cases[] = {
        {"\x01", "<code:1>"},
        {"\x1B", "<code:27>"},
        {"\x7F", "<code:127>"},
        {"\xEF\xBB\xBF", "<code:239>"},
        // Code 0 is no character code a key can be written with: its keys go by their scan code.
        {std::string(1, '\0'), "<scan:N>"},
    };
    for (const Case& c : cases) {
        ParsedScript parsed = parseScript(c.script);
        ASSERT_TRUE(parsed.error) << c.told;
        EXPECT_NE(parsed.error->message.find(c.told), std::string::npos) << parsed.error->message;
        // Advice must work when followed. The parser refuses <code:0>, and a bare <code:N> would
        // leave the reader to find the number, so neither may appear, not even for the zero byte.
        EXPECT_EQ(parsed.error->message.find("<code:0>"), std::string::npos) << parsed.error->message;
        EXPECT_EQ(parsed.error->message.find("<code:N>"), std::string::npos) << parsed.error->message;
    }
}

// Covers 512 keys: the break key, character codes 1 to 255 and scan codes 0 to 255. Character 0 is
// left out because <code:0> is refused. The hard ones are "<", which would open a token, and tab,
// line feed and carriage return, which the parser skips when they stand bare; notationOf has to
// write these as tokens, or onlyKey finds no single step.
TEST(KeyNotation, EveryKeyWrittenDownReadsBackTheSame) {
    std::vector<KeyEvent> keys = {KeyEvent::breakKey()};
    for (int code = 1; code < 256; ++code)
        keys.push_back(KeyEvent::character(static_cast<std::uint8_t>(code)));
    for (int scan = 0; scan < 256; ++scan)
        keys.push_back(KeyEvent::extended(static_cast<std::uint8_t>(scan)));
    for (const KeyEvent& key : keys) {
        std::string written = notationOf(key);
        EXPECT_EQ(onlyKey(written), key) << written;
    }
}

TEST(KeyMap, CodePage437BothWays) {
    EXPECT_EQ(cp437FromUnicode(U'é'), std::optional<std::uint8_t>(130));
    EXPECT_EQ(cp437FromUnicode(U'█'), std::optional<std::uint8_t>(219));
    EXPECT_EQ(cp437FromUnicode(U'↓'), std::optional<std::uint8_t>(25));
    EXPECT_EQ(cp437FromUnicode(U'€'), std::nullopt);
    EXPECT_EQ(cp437FromUnicode(U'\n'), std::nullopt);
    // Codes below 32 take part through their picture symbols: the down arrow is 25, while the
    // control character '\n' has no code at all. A symbol without a way back yields nullopt, which
    // equals no code and so fails here.
    for (int code = 1; code < 256; ++code) {
        if (code == 127) continue;
        auto back = cp437FromUnicode(unicodeOfCp437(static_cast<std::uint8_t>(code)));
        EXPECT_EQ(back, std::optional<std::uint8_t>(code)) << code;
    }
}

// Alone, Print Screen and Pause deliver nothing to the program, which nullopt stands for; with
// Ctrl held the same keys do deliver, the second of them as the break key.
TEST(KeyMap, KeysThePcKeepsForItself) {
    EXPECT_EQ(keyEventFor(PcKey::printScreen, {}), std::nullopt);
    EXPECT_EQ(keyEventFor(PcKey::printScreen, {.ctrl = true}), KeyEvent::extended(114));
    EXPECT_EQ(keyEventFor(PcKey::pause, {}), std::nullopt);
    EXPECT_EQ(keyEventFor(PcKey::pause, {.ctrl = true}), KeyEvent::breakKey());
}

TEST(Clock, ParsesOnlyAWholeTimeOfDay) {
    auto t = parseClock("12:34:56.78");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->hours, 12);
    EXPECT_EQ(t->minutes, 34);
    EXPECT_EQ(t->seconds, 56);
    EXPECT_EQ(t->hundredths, 78);
    // Each text breaks one rule: an hour, minute or second one past its top value, a one-digit
    // hour, hundredths missing or three digits long, letters for digits, and nothing at all.
    for (const char* bad : {"24:00:00.00", "12:60:00.00", "12:00:60.00", "1:00:00.00", "12:00:00",
                            "12:00:00.000", "ab:cd:ef.gh", ""})
        EXPECT_FALSE(parseClock(bad)) << bad;
}

// Padding matters most in the hundredths: 3 must be written .03, since .3 would look like thirty
// and parseClock takes only two digits a field. The way back is compared as text, so both
// directions have to agree.
TEST(Clock, NotationIsTwoDigitsAFieldAndReadsBack) {
    struct Case {
        TimeOfDay time;
        const char* text;
    };
    for (const Case& c : {Case{{0, 0, 0, 0}, "00:00:00.00"}, Case{{9, 5, 7, 3}, "09:05:07.03"},
                          Case{{12, 34, 56, 78}, "12:34:56.78"}, Case{{23, 59, 59, 99}, "23:59:59.99"}}) {
        EXPECT_EQ(clockNotation(c.time), c.text);
        auto back = parseClock(c.text);
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(clockNotation(*back), c.text);
    }
}

TEST(CommandLine, AKeysFileThatCannotBeReadWholeIsRefusedInOneLine) {
    // A folder opens but does not read; an endless file would take all memory.
    for (const char* path : {"/tmp", "/dev/zero"}) {
        ParsedOptions p = parseOptions({"--headless", "--keys-file", path});
        EXPECT_NE(p.error.find(path), std::string::npos) << path << ": " << p.error;
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
        // Whatever was read before the failure must not be left behind as a script that could be
        // played in part.
        EXPECT_TRUE(p.options.script.empty());
    }
}

TEST(CommandLine, OptionsAndTheirErrors) {
    // A value may follow its option as the next argument or after "=", and both forms are mixed
    // here. The script has two steps, Enter and x.
    ParsedOptions ok = parseOptions({"--keys", "<Enter>x", "--clock=12:00:00.00", "--scale", "2"});
    EXPECT_EQ(ok.error, "");
    EXPECT_FALSE(ok.options.headless);
    EXPECT_EQ(ok.options.script.size(), 2u);
    EXPECT_EQ(ok.options.scale, 2);
    ASSERT_TRUE(ok.options.clock);
    ParsedOptions headless = parseOptions({"--headless", "--keys", "<Enter>x"});
    EXPECT_EQ(headless.error, "");
    EXPECT_TRUE(headless.options.headless);

    // Each inner list is a whole command line. Among them are a number with something after it
    // (2x), a flag given a value, a folder that does not exist, and -help, which is neither -h nor
    // --help. Every one must give an error of a single line.
    const std::vector<std::vector<std::string>> bad = {
        {"--nope"},
        {"stray"},
        {"--clock"},
        {"--clock", "noon"},
        {"--scale", "0"},
        {"--scale", "2x"},
        {"--keys", "<Up"},
        {"--keys", "a", "--keys", "b"},
        {"--keys-file", "/nonexistent/file"},
        {"--shot-dir", "/nonexistent/dir"},
        {"--headless=yes"},
        {"-x"},
        {"-help"},
    };
    for (const auto& args : bad) {
        ParsedOptions p = parseOptions(args);
        EXPECT_NE(p.error, "") << args[0];
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
    }
}

// Help is taken after another option too, and it is no error: the error stays empty and only the
// help flag tells the caller what was asked.
TEST(CommandLine, DashHIsHelp) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-h"}, {"--headless", "-h"}, {"--help"}}) {
        ParsedOptions p = parseOptions(args);
        EXPECT_EQ(p.error, "") << args.back();
        EXPECT_TRUE(p.options.help) << args.back();
    }
}

// The order must not matter: in "--scale=2 --headless" the option comes before the flag that rules
// it out, so reading --scale cannot settle the question alone. The message has to name both sides
// of the conflict.
TEST(CommandLine, WindowOptionsAreRefusedWithHeadlessWhereverTheyStand) {
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    const Case cases[] = {
        {{"--headless", "--scale", "2"}, "--scale"},
        {{"--scale=2", "--headless"}, "--scale"},
        {{"--fullscreen", "--headless"}, "--fullscreen"},
        {{"--headless", "--speak"}, "--speak"},
        {{"--headless", "--shot-dir", "/tmp"}, "--shot-dir"},
        {{"--headless", "--keys", "x", "--shot-dir=/tmp"}, "--shot-dir"},
    };
    for (const Case& c : cases) {
        ParsedOptions p = parseOptions(c.args);
        EXPECT_NE(p.error.find(c.named), std::string::npos) << c.named << ": " << p.error;
        EXPECT_NE(p.error.find("--headless"), std::string::npos) << p.error;
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
    }
    // Without --headless they are taken.
    ParsedOptions window = parseOptions({"--scale", "2", "--fullscreen", "--shot-dir", "/tmp", "--speak"});
    EXPECT_EQ(window.error, "");
    EXPECT_EQ(window.options.scale, 2);
    EXPECT_TRUE(window.options.fullscreen);
    EXPECT_TRUE(window.options.speak);
    EXPECT_FALSE(parseOptions({}).options.speak);
}

// Repeating the same value is refused as well, so the rule rests on the option being seen twice
// and not on the values differing. The keys file and the folder really exist, which leaves the
// repeat as the only thing wrong with those lines.
TEST(CommandLine, AnOptionWithAValueIsGivenOnceOnly) {
    TempFolder dir;
    const std::string keys = (dir / "keys").string();
    writeFile(keys, "x");
    const std::string folder = dir.path().string();
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    const Case cases[] = {
        {{"--clock", "12:00:00.00", "--clock", "13:00:00.00"}, "--clock"},
        {{"--clock=12:00:00.00", "--clock", "12:00:00.00"}, "--clock"},
        {{"--record", "a.txt", "--record=b.txt"}, "--record"},
        {{"--capture", "a.gif", "--capture", "b.gif"}, "--capture"},
        {{"--scale", "2", "--scale", "3"}, "--scale"},
        {{"--shot-dir", folder, "--shot-dir", folder}, "--shot-dir"},
        {{"--keys-file", keys, "--keys-file", keys}, "--keys-file"},
        {{"--keys", "a", "--keys", "b"}, "--keys"},
    };
    for (const Case& c : cases) {
        ParsedOptions p = parseOptions(c.args);
        EXPECT_NE(p.error.find(c.named), std::string::npos) << c.named << ": " << p.error;
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
    }
    // Flags mean the same however often they are given.
    EXPECT_EQ(parseOptions({"--fullscreen", "--fullscreen"}).error, "");
}

// Names are compared by the file they lead to, not by their spelling; otherwise a recording or
// capture could overwrite the script being played, or two outputs could be written into one file.
TEST(CommandLine, OneFileIsNotNamedForTwoOfTheRunsFiles) {
    TempFolder dir;
    const fs::path script = dir / "s.txt";
    writeFile(script, "<Enter>x");
    // Gives the script's file a second name. No tidying of the path can show that hard.txt and
    // s.txt are one file; that takes a question to the file system.
    fs::create_hard_link(script, dir / "hard.txt");
    const std::string d = dir.path().string() + "/";
    const std::string s = script.string();
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> named;  // both names, in the message; none: taken
    };
    // The outputs named here, such as "o", do not exist yet, so they must be matched without a
    // file to look at: "./o" and "sub/../c.gif" come down to the plain names. The last case guards
    // the other side, since s.txt.new merely begins like s.txt and must be accepted.
    std::vector<Case> cases = {
        {{"--capture", d + "o", "--record", d + "o"}, {"--record", "--capture"}},
        {{"--record", d + "o", "--capture", d + "./o"}, {"--record", "--capture"}},
        {{"--record", d + "r.txt", "--keys", "<shot:" + d + "r.txt>"}, {"--record", "<shot:"}},
        {{"--capture", d + "c.gif", "--keys", "a<shot:" + d + "sub/../c.gif>"}, {"--capture", "<shot:"}},
        {{"--keys-file", s, "--capture", s}, {"--keys-file", "--capture"}},
        {{"--keys-file", s, "--record", d + "hard.txt"}, {"--keys-file", "--record"}},
        {{"--record", d + "hard.txt", "--keys-file", s}, {"--keys-file", "--record"}},
        // Shots replace one another as the script asks; different files are different.
        {{"--keys", "<shot:" + d + "a.png>a<shot:" + d + "./a.png>"}, {}},
        {{"--record", d + "r.txt", "--capture", d + "c.gif", "--keys", "<shot:" + d + "a.png>"}, {}},
        {{"--keys-file", s, "--record", d + "s.txt.new"}, {}},
    };
#ifndef _WIN32
    fs::create_symlink(script, dir / "link.txt");
    // This link leads back to the folder it stands in, so "here/new" and "new" are the same place.
    // No file is there yet, which means the folder part has to be followed through the link even
    // when the last name is missing.
    fs::create_directory_symlink(dir.path(), dir / "here");
    cases.push_back({{"--keys-file", d + "link.txt", "--record", s}, {"--keys-file", "--record"}});
    cases.push_back({{"--record", d + "new", "--capture", d + "here/new"}, {"--record", "--capture"}});
#endif
    // The cases hold only text and nothing is looked up until parseOptions runs, so making the
    // folder here is early enough for "sub/../c.gif" to be a real path.
    fs::create_directory(dir / "sub");
    for (const Case& c : cases) {
        ParsedOptions p = parseOptions(c.args);
        std::string line;
        for (const std::string& arg : c.args) line += arg + " ";
        // Adds the command line to every failure in this round of the loop; the checks below print
        // only the error, which would not tell which case it came from.
        SCOPED_TRACE(line);
        if (c.named.empty()) {
            EXPECT_EQ(p.error, "");
            continue;
        }
        for (const std::string& name : c.named) EXPECT_NE(p.error.find(name), std::string::npos) << p.error;
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
    }
}

TEST(CommandLine, AKeysFileMayOpenWithAByteOrderMark) {
    TempFolder dir;
    struct Case {
        const char* text;
        bool taken;
        std::size_t steps;
    };
    // The mark is dropped once, at the very start; a second one is refused like any other byte
    // that is no key, and the script is then left without steps. A file holding only the mark is
    // an empty script, not an error. When adding cases, note that a digit or a letter from a to f
    // straight after \xBF would be read as part of the escape.
    const Case cases[] = {
        {"\xEF\xBB\xBF<Enter>x", true, 2},
        {"\xEF\xBB\xBF", true, 0},
        {"<Enter>\xEF\xBB\xBFx", false, 0},  // only at the start
        {"\xEF\xBB\xBF\xEF\xBB\xBFx", false, 0},
    };
    for (const Case& c : cases) {
        // The same file is written afresh for each case; opening it with "wb" empties it first, so
        // nothing of a longer text before it remains.
        writeFile(dir / "keys", c.text);
        ParsedOptions p = parseOptions({"--keys-file", (dir / "keys").string()});
        EXPECT_EQ(p.error.empty(), c.taken) << c.text << ": " << p.error;
        EXPECT_EQ(p.options.script.size(), c.steps) << c.text;
    }
}

// An empty --keys and no --keys at all both leave the script without steps, so the step count
// cannot tell them apart; scriptGiven keeps that difference.
TEST(CommandLine, AGivenScriptIsTheRunsOnlyInputEvenWhenEmpty) {
    struct Case {
        std::vector<std::string> args;
        bool scriptGiven;
    };
    const Case cases[] = {
        {{"--keys", "x"}, true},
        {{"--keys", ""}, true},
        {{"--clock", "12:00:00.00"}, false},
        {{}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(parseOptions(c.args).options.scriptGiven, c.scriptGiven);
}

TEST(CommandLine, TheHelpNamesThisHostsOwnPlaces) {
    const std::string help = helpText();
#ifdef _WIN32
    const std::vector<std::string> named = {"%APPDATA%\\vornham\\settings", "VORNHAM_LATENCY"};
    const std::vector<std::string> absent = {"XDG_CONFIG_HOME", "~/.config", "JOURNAL_STREAM"};
#else
    const std::vector<std::string> named = {"$XDG_CONFIG_HOME/vornham/settings", "~/.config/vornham/settings",
                                            "JOURNAL_STREAM", "VORNHAM_LATENCY"};
    const std::vector<std::string> absent = {"APPDATA"};
#endif
    for (const std::string& text : named) EXPECT_NE(help.find(text), std::string::npos) << text;
    // The names to be absent are given in their shortest form, so that APPDATA is found with or
    // without the percent signs around it.
    for (const std::string& text : absent) EXPECT_EQ(help.find(text), std::string::npos) << text;
}

TEST(KeyNotation, ARecordingsHeaderAndChecksReadBack) {
    // The expected text below fixes RECORDING_FORMAT at 2, so raising the constant fails this test
    // until the notation is changed with it.
    const RecordingHeader header{RecordingHeader::RECORDING_FORMAT, "1.2.3", TimeOfDay{9, 5, 7, 3}};
    EXPECT_EQ(headerNotation(header), "<recording:2 vornham:1.2.3 clock:09:05:07.03>");
    EXPECT_EQ(checkNotation(0x0123456789abcdefu), "<check:0123456789abcdef>");
    // The header goes into its own field and the line feed after it adds nothing, so three steps
    // remain: the key and two checks. The last check is in capitals to show that neither its name
    // nor its digits depend on case.
    const ParsedScript parsed = parseScript(headerNotation(header) + "\na" +
                                            checkNotation(0xfedcba9876543210u) + "<CHECK:00000000000000FF>");
    ASSERT_FALSE(parsed.error) << parsed.error->message;
    ASSERT_TRUE(parsed.header);
    EXPECT_EQ(parsed.header->version, "1.2.3");
    EXPECT_EQ(clockNotation(parsed.header->clock), "09:05:07.03");
    ASSERT_EQ(parsed.steps.size(), 3u);
    EXPECT_EQ(std::get<KeyEvent>(parsed.steps[0]), KeyEvent::character('a'));
    // This value has its top bit set, so it is lost if the sixteen digits are read into a signed
    // 64-bit number.
    EXPECT_EQ(std::get<CheckStep>(parsed.steps[1]).check, 0xfedcba9876543210u);
    EXPECT_EQ(std::get<CheckStep>(parsed.steps[2]).check, 0xffu);
    // A plain script has no header.
    EXPECT_FALSE(parseScript("<Enter>x").header);
}

TEST(KeyNotation, AHeaderOrCheckThatCannotBeTakenIsRefused) {
    struct Case {
        const char* script;
        std::size_t offset;
        const char* says;
    };
    // A fault inside a header is reported at the header's opening, hence the zeros.
    // "-123456789abcdef" is sixteen characters long with its sign, so counting characters is not
    // enough: each one must be a hexadecimal digit, as the final g in another case shows too.
    // Format 3 is refused for its format number, whatever program version stands beside it.
    const Case cases[] = {
        {"<recording:3 vornham:9.0.0 clock:12:00:00.00>", 0, "format 3 (this version reads format 2)"},
        {"<recording:x vornham:1 clock:12:00:00.00>", 0, "format is not a number"},
        {"<recording:2 vornham:1.0.0 clock:25:00:00.00>", 0, "clock '25:00:00.00'"},
        {"<recording:2 vornham:1.0.0>", 0, "needs vornham:VERSION and clock"},
        {"<recording:2 vornham:1.0.0 clock:12:00:00.00 colour:red>", 0, "'colour:red'"},
        {"<recording:2 vornham:1 vornham:2 clock:12:00:00.00>", 0, "'vornham:2'"},
        {"<recording:2 vornham:1.0.0 clock:12:00:00.00", 0, "without '>'"},
        // Only the very start of a script is a header.
        {"a<recording:2 vornham:1.0.0 clock:12:00:00.00>", 1, "only opens its file"},
        {"<check:12345>", 0, "16 hexadecimal digits"},
        {"ab<check:0123456789abcdeg>", 2, "16 hexadecimal digits"},
        {"<check:-123456789abcdef>", 0, "16 hexadecimal digits"},
    };
    for (const Case& c : cases) {
        const ParsedScript parsed = parseScript(c.script);
        ASSERT_TRUE(parsed.error) << c.script;
        EXPECT_EQ(parsed.error->offset, c.offset) << c.script;
        EXPECT_NE(parsed.error->message.find(c.says), std::string::npos)
            << c.script << ": " << parsed.error->message;
    }
}

TEST(CommandLine, ARecordingPlaysAtItsOwnClock) {
    TempFolder dir;
    const fs::path file = dir / "session.keys";
    writeFile(file, "<recording:2 vornham:1.0.0 clock:07:08:09.10>\n<Enter>x\n");
    const std::string path = file.string();
    struct Case {
        std::vector<std::string> args;
        const char* error;  // empty: taken, at the recording's clock
    };
    // The clock in the file and the one on the command line can be met in either order, and the
    // outcome must be the same. A --clock equal to the recording's is harmless; a different one is
    // refused rather than one silently winning. Only pieces of the message are listed, as the path
    // in the temporary folder changes from run to run.
    const Case cases[] = {
        {{"--keys-file", path}, ""},
        {{"--clock", "07:08:09.10", "--keys-file", path}, ""},
        {{"--keys-file", path, "--clock", "07:08:09.10"}, ""},
        {{"--clock", "12:00:00.00", "--keys-file", path},
         "--clock 12:00:00.00 is not the clock 07:08:09.10 that '"},
        {{"--keys-file", path, "--clock", "12:00:00.00"}, "was recorded at; leave --clock out"},
    };
    for (const Case& c : cases) {
        const ParsedOptions parsed = parseOptions(c.args);
        if (*c.error) {
            EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
            continue;
        }
        EXPECT_EQ(parsed.error, "");
        // In the first case no --clock was given, so a clock set here can only have come from the
        // file's header.
        ASSERT_TRUE(parsed.options.clock);
        EXPECT_EQ(clockNotation(*parsed.options.clock), "07:08:09.10");
    }
    // A plain script takes the clock given, or none.
    EXPECT_FALSE(parseOptions({"--keys", "<Enter>x"}).options.clock);
}
