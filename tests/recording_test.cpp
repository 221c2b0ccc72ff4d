// Recording a session: the decorator that writes down every key the game takes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "app/options/options.h"
#include "machine_fixture.h"
#include "platform/input/script.h"
#include "platform/run/picture_check.h"
#include "platform/run/recording_platform.h"
#include "program_runner.h"
#include "services/screen.h"

namespace {

// Takes events as the game does, until the script is used up; returns the keys handed out.
std::vector<KeyEvent> drain(Platform& platform) {
    std::vector<KeyEvent> keys;
    for (int guard = 0; guard < 10000; ++guard) {
        std::optional<KeyEvent> event = platform.nextKey(Wait::briefly);
        if (!event) continue;
        if (event->kind == KeyEvent::Kind::quit) return keys;
        keys.push_back(*event);
    }
    ADD_FAILURE() << "the script never ended";
    return keys;
}

std::vector<KeyEvent> keysOf(const std::string& recorded) {
    ParsedScript parsed = parseScript(recorded);
    EXPECT_FALSE(parsed.error) << recorded;
    std::vector<KeyEvent> keys;
    for (const ScriptStep& step : parsed.steps) keys.push_back(std::get<KeyEvent>(step));
    return keys;
}

// A writer that keeps the recording in `out`.
RecordWriter into(std::string& out) {
    return [&out](std::string_view text) {
        out.append(text);
        return true;
    };
}

}  // namespace

TEST(RecordingPlatform, WritesEveryKeyHandedOutAndReadsBack) {
    ScriptedMachine inner(
        "<Enter>ab<lt><Up><F5><Ctrl+C><Alt+Q><code:200><Ctrl+Break>"
        "<pause:0><scan:250> ");
    inner.host.pressKey(KeyEvent::character('z'));
    std::string out;
    std::vector<KeyEvent> handedOut;
    {
        RecordingPlatform recorder(inner.platform, into(out));
        handedOut = drain(recorder);
    }
    ASSERT_EQ(handedOut.size(), 13u);
    EXPECT_EQ(handedOut.front(), KeyEvent::character('z'));
    // The quit event that ended the script is not a key and is not written.
    EXPECT_EQ(out, "z<Enter>\nab<lt><Up><F5><Ctrl+C><scan:16><code:200><Ctrl+Break><scan:250> \n");
    EXPECT_EQ(keysOf(out), handedOut);
}

TEST(RecordingPlatform, AnEmptyPollWritesNothing) {
    ScriptedMachine inner("<shot:/nonexistent/a.png>");
    std::string out;
    {
        RecordingPlatform recorder(inner.platform, into(out));
        EXPECT_FALSE(recorder.nextKey(Wait::no));
        EXPECT_EQ(recorder.nextKey(Wait::forever), KeyEvent::quitRun());
    }
    EXPECT_EQ(out, "");
}

TEST(RecordingPlatform, LongSessionsAreCutIntoShortLines) {
    std::string keys;
    for (int i = 0; i < 100; ++i) keys += "<Right><Up>b<Space>";
    ScriptedMachine inner(keys);
    std::string out;
    std::vector<KeyEvent> handedOut;
    {
        RecordingPlatform recorder(inner.platform, into(out));
        handedOut = drain(recorder);
    }
    std::istringstream lines(out);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_LE(line.size(), 72u) << line;
        EXPECT_FALSE(line.empty());
    }
    EXPECT_GT(count, 10);
    EXPECT_EQ(keysOf(out), handedOut);
}

TEST(RecordingPlatform, EachKeyIsInTheFileAsSoonAsItIsTaken) {
    TempFolder dir;
    std::filesystem::path file = dir / "keys.txt";
    ScriptedMachine inner("a<Down>");
    PendingFile out;
    ASSERT_EQ(out.open(file.string()), "");
    {
        RecordingPlatform recorder(inner.platform, recordTo(out));
        recorder.nextKey(Wait::briefly);
        EXPECT_EQ(fileText(out.writingTo()), "a");
        recorder.nextKey(Wait::briefly);
        EXPECT_EQ(fileText(out.writingTo()), "a<Down>");
        EXPECT_FALSE(std::filesystem::exists(file)) << "in place before the recording ended";
    }
    EXPECT_EQ(out.commit(), "");
    EXPECT_EQ(fileText(file), "a<Down>\n");
}

// The key that could not be written is not handed out, and every wait after it ends the run.
TEST(RecordingPlatform, AKeyThatCannotBeWrittenEndsTheRunAtOnce) {
    ScriptedMachine inner("ab");
    int writes = 0;
    RecordingPlatform recorder(inner.platform, [&writes](std::string_view) { return ++writes < 2; });
    EXPECT_EQ(recorder.nextKey(Wait::briefly), KeyEvent::character('a'));
    EXPECT_FALSE(recorder.failed());
    EXPECT_EQ(recorder.nextKey(Wait::briefly), KeyEvent::quitRun());
    EXPECT_TRUE(recorder.failed());
    EXPECT_TRUE(recorder.quitRequested());
    EXPECT_EQ(recorder.nextKey(Wait::no), KeyEvent::quitRun());
    EXPECT_EQ(recorder.readInputByte(), InputByte::quitRun());
    EXPECT_EQ(writes, 2);
}

TEST(RecordingPlatform, TheWriterIsCalledOncePerKeyWithItsLineBreaks) {
    ScriptedMachine inner("a<Enter>b");
    std::vector<std::string> pieces;
    {
        RecordingPlatform recorder(inner.platform, [&pieces](std::string_view text) {
            pieces.emplace_back(text);
            return true;
        });
        drain(recorder);
        EXPECT_EQ(pieces, (std::vector<std::string>{"a", "<Enter>\n", "b"}));
    }
    // The last line is ended when the recording ends.
    EXPECT_EQ(pieces.back(), "\n");
}

TEST(RecordingPlatform, ForwardsEverythingElse) {
    ScriptedMachine inner(scriptedRun("", TimeOfDay{7, 8, 9, 10}), {.streams = StreamFacts{true, false}});
    inner.host.setInput("q");
    std::string out;
    RecordingPlatform recorder(inner.platform, into(out));
    Screen screen;
    recorder.present(screen);
    recorder.bell();
    recorder.pause(0);
    recorder.writeOutput('!');
    TimeOfDay t = recorder.timeOfDay();
    EXPECT_EQ(t.hours * 1000000 + t.minutes * 10000 + t.seconds * 100 + t.hundredths, 7080910);
    EXPECT_TRUE(recorder.streams().inputRedirected);
    EXPECT_FALSE(recorder.streams().outputRedirected);
    EXPECT_FALSE(recorder.quitRequested());
    EXPECT_EQ(recorder.readInputByte(), InputByte::of('q'));
    EXPECT_EQ(recorder.readInputByte(), InputByte::endOfInput());
    EXPECT_EQ(inner.host.presents(), 1);
    EXPECT_EQ(inner.host.bells(), 1);
    EXPECT_EQ(inner.host.output(), "!");
    // Bytes of a redirected input are not keys of the queue and are not written.
    EXPECT_EQ(out, "");
}

// A picture that differs from every other one made with another `seed`.
Picture pictureOf(std::uint8_t seed) {
    Picture p;
    p.raster[seed] = 1;
    p.borderColor = seed;
    return p;
}

TEST(RecordingPlatform, AFormWithChecksOpensWithItsHeaderAndChecksEverySixteenKeys) {
    std::string keys;
    for (int i = 0; i < 20; ++i) keys += "<Up>";
    ScriptedMachine inner(keys);
    std::string out;
    const RecordingHeader header{RecordingHeader::RECORDING_FORMAT, "9.8.7", TimeOfDay{1, 2, 3, 4}};
    {
        RecordingPlatform recorder(inner.platform, into(out), {header, true});
        for (int key = 1; key <= 20; ++key) {
            recorder.present(pictureOf(static_cast<std::uint8_t>(key)));
            // A poll does not show the screen: no check is written at one.
            EXPECT_FALSE(recorder.nextKey(Wait::no));
            ASSERT_EQ(recorder.nextKey(Wait::briefly), KeyEvent::extended(72));
        }
        recorder.present(pictureOf(21));
        // The picture the 16 keys made is the one shown at the wait for the 17th.
        EXPECT_EQ(out.find(checkNotation(pictureCheck(pictureOf(16)))), std::string::npos);
    }
    std::string expected = headerNotation(header) + "\n";
    for (int key = 0; key < 16; ++key) expected += "<Up>";
    expected += checkNotation(pictureCheck(pictureOf(17)));
    expected.insert(expected.find("<check"), "\n");  // past 72 columns
    expected += "<Up><Up><Up><Up>\n" + checkNotation(pictureCheck(pictureOf(21))) + "\n";
    EXPECT_EQ(out, expected);
    const ParsedScript parsed = parseScript(out);
    ASSERT_FALSE(parsed.error) << parsed.error->message;
    EXPECT_EQ(parsed.steps.size(), 22u);
}

TEST(RecordingPlatform, TheLastCheckIsNotWrittenTwice) {
    std::string keys;
    for (int i = 0; i < 16; ++i) keys += "a";
    ScriptedMachine inner(keys);
    std::string out;
    {
        RecordingPlatform recorder(inner.platform, into(out), {std::nullopt, true});
        recorder.present(pictureOf(3));
        drain(recorder);
    }
    // The check point at the wait that ended the run is that of the last picture.
    EXPECT_EQ(out, keys + checkNotation(pictureCheck(pictureOf(3))) + "\n");
}

// The check is fixed for good: recordings of every version carry it.
TEST(PictureCheck, IsFnv1aOfRasterPaletteAndBorder) {
    // Worked out apart from the program: FNV-1a over 224000 zero bytes, the default palette
    // and a border of 0.
    EXPECT_EQ(pictureCheck(Picture{}), 0x37fe7156eec33e01u) << "a blank screen in the default palette";
    Picture other;
    other.palette[15] = 0;
    EXPECT_NE(pictureCheck(other), pictureCheck(Picture{}));
    other = Picture{};
    other.borderColor = 1;
    EXPECT_NE(pictureCheck(other), pictureCheck(Picture{}));
    other = Picture{};
    other.at(639, 349) = 15;
    EXPECT_NE(pictureCheck(other), pictureCheck(Picture{}));
}

TEST(RecordingPlatform, AHeaderThatCannotBeWrittenEndsTheRunAtOnce) {
    ScriptedMachine inner("ab");
    RecordingPlatform recorder(inner.platform, [](std::string_view) { return false; },
                               {RecordingHeader{RecordingHeader::RECORDING_FORMAT, "1", {}}, true});
    EXPECT_TRUE(recorder.failed());
    EXPECT_EQ(recorder.nextKey(Wait::briefly), KeyEvent::quitRun());
}

TEST(CommandLine, RecordTakesAFile) {
    ParsedOptions ok = parseOptions({"--headless", "--record", "/tmp/keys.txt"});
    EXPECT_EQ(ok.error, "");
    EXPECT_EQ(ok.options.recordPath, "/tmp/keys.txt");
    EXPECT_EQ(parseOptions({"--headless"}).options.recordPath, "");
    EXPECT_NE(parseOptions({"--record"}).error, "");
    EXPECT_NE(parseOptions({"--record="}).error, "");
}
