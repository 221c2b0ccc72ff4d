// The transcript: its lines and their times, and a whole session played from it alone.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/corridor.h"
#include "game/flow.h"
#include "machine_fixture.h"
#include "platform/run/narration.h"
#include "platform/run/transcript.h"
#include "transcript_of.h"

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A line's time in milliseconds and its words.
struct Line {
    long long ms = -1;
    std::string words;
};

Line parsed(const std::string& line) {
    std::smatch m;
    if (!std::regex_match(line, m, std::regex(R"((\d+):(\d\d)\.(\d\d\d) (.+))"))) return {};
    return {std::stoll(m[1]) * 60000 + std::stoll(m[2]) * 1000 + std::stoll(m[3]), m[4]};
}

}  // namespace

TEST(Transcript, TimesAreMinutesSecondsAndMilliseconds) {
    struct Case {
        long long ms;
        const char* text;
    };
    const Case cases[] = {{0, "0:00.000"}, {250, "0:00.250"}, {61005, "1:01.005"}, {3600000, "60:00.000"}};
    for (const Case& c : cases) EXPECT_EQ(transcriptTime(std::chrono::milliseconds(c.ms)), c.text);
}

TEST(Transcript, ALineADescriptionAfterItsTime) {
    std::string out;
    std::chrono::milliseconds now{1250};
    Transcript transcript(into(out), [&] { return now; });
    transcript.say({"Column 10, row 8.", true});
    now += std::chrono::milliseconds(250);
    transcript.say({"a", false});
    EXPECT_EQ(out, "0:01.250 Column 10, row 8.\n0:01.500 a\n");
    EXPECT_FALSE(transcript.failed());
}

TEST(Transcript, NothingMoreAfterAWriteThatFailed) {
    int calls = 0;
    Transcript transcript(
        [&](std::string_view) {
        ++calls;
        return false;
        },
        [] { return std::chrono::milliseconds(0); });
    transcript.say({"one", false});
    transcript.say({"two", false});
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(transcript.failed());
}

TEST(Transcript, TheSameKeysAndClockGiveTheSameBytes) {
    const char* keys = "ab<Enter><Up><Left>b<Right> <describe>x";
    EXPECT_EQ(transcriptOf(keys), transcriptOf(keys));
}

// A session played with the screen unseen: typed at the prompt (a refused line, then one
// taken), to the wall in each of the four directions, through every item of the briefcase,
// and the end. The test keeps what a player would know from the transcript alone (the place
// and the heading as the lines say them) and checks it against the game's own state after
// every key, with the wall ahead and its distance.
TEST(Transcript, ASessionPlayedUnseenSaysEnoughAtEveryStep) {
    struct Walk {
        std::int16_t heading;
        const char* wall;
    };
    // Five turns to the left make a quarter turn: north, west, south, east.
    const Walk walks[] = {{1, "north"}, {6, "west"}, {11, "south"}, {16, "east"}};
    std::string keys = "a,b<Enter>go<Enter>";
    std::vector<std::uint8_t> roomKeys;
    for (const Walk& walk : walks) {
        if (walk.heading != 1) roomKeys.insert(roomKeys.end(), 5, 'K');
        roomKeys.insert(roomKeys.end(), 11, 'H');  // enough to reach the wall from anywhere
    }
    for (std::uint8_t k : roomKeys) keys += k == 'K' ? "<Left>" : "<Up>";
    keys += "b<Right><Right><Right><Right><Right><Right><Right><Right> x";
    const int keyCount = 4 + 3 + static_cast<int>(roomKeys.size()) + 1 + 8 + 1 + 1;

    const std::vector<std::string> text = linesOf(transcriptOf(keys));
    std::vector<Line> lines;
    for (const std::string& t : text) {
        lines.push_back(parsed(t));
        ASSERT_GE(lines.back().ms, 0) << "not a timed line: " << t;
        if (lines.size() > 1) {
            EXPECT_GE(lines.back().ms, lines[lines.size() - 2].ms) << t;
        }
    }
    auto find = [&](std::size_t from, const std::string& start) {
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i].words.starts_with(start)) return i;
        ADD_FAILURE() << "no line starts with " << start;
        return lines.size();
    };

    // The intro and the prompt, the typing and the refusal.
    EXPECT_EQ(lines[0].words, "UPDATE DEMO VERSION");
    std::size_t at = find(0, "PRESS ENTER CONTINUE...");
    ASSERT_LT(at + 5, lines.size());
    EXPECT_EQ(lines[at + 1].words, "a");
    EXPECT_EQ(lines[at + 2].words, "comma");
    EXPECT_EQ(lines[at + 3].words, "b");
    EXPECT_EQ(lines[at + 4].words, "Redo from start");
    EXPECT_EQ(lines[at + 5].words, "PRESS ENTER CONTINUE...");

    // The room: what the lines say, and what the game holds.
    at = find(at, "In the room");
    ASSERT_LT(at + roomKeys.size(), lines.size());
    const std::regex headingSaid(R"([Hh]eading (\d+))"), placeSaid(R"([Cc]olumn (\d+), row (\d+))");
    CorridorState known{0, 0, 0};
    CorridorState state;
    auto follow = [&](const std::string& words) {
        std::smatch m;
        if (std::regex_search(words, m, headingSaid))
            known.heading = static_cast<std::int16_t>(std::stoi(m[1]));
        if (std::regex_search(words, m, placeSaid)) {
            known.gridX = static_cast<std::int16_t>(std::stoi(m[1]));
            known.gridY = static_cast<std::int16_t>(std::stoi(m[2]));
        }
    };
    follow(lines[at].words);
    EXPECT_EQ(known, state) << lines[at].words;
    int wallsReached = 0;
    for (std::size_t k = 0; k < roomKeys.size(); ++k) {
        state = moveInCorridor(state, roomKeys[k]);
        const std::string& words = lines[at + 1 + k].words;
        follow(words);
        ASSERT_EQ(known, state) << "after room key " << k << ": " << words;
        if (roomKeys[k] == 'K') continue;
        const Walk* walk = nullptr;
        for (const Walk& w : walks)
            if (w.heading == state.heading) walk = &w;
        ASSERT_NE(walk, nullptr);
        const int distance = walk->heading == 1    ? state.gridY - 1
                             : walk->heading == 6  ? state.gridX - 1
                             : walk->heading == 11 ? GRID_SIZE - state.gridY
                                                   : GRID_SIZE - state.gridX;
        const std::string wall = std::string(walk->wall) + " wall";
        if (distance == 0) {
            EXPECT_NE(words.find("Ahead: against the " + wall + "."), std::string::npos) << words;
            wallsReached += roomKeys[k] == 'H' && (k + 1 == roomKeys.size() || roomKeys[k + 1] != 'H');
        } else {
            const std::string said = wall + " in " + std::to_string(distance) +
                                     (distance == 1 ? " cell." : " cells.");
            EXPECT_NE(words.find("Ahead: " + said), std::string::npos) << words;
        }
    }
    EXPECT_EQ(wallsReached, 4);

    // The briefcase: every item by name, with its count line.
    at = find(at, "Briefcase open.");
    const char* const items[] = {"Coke, item 1 of 9. You have 5 lines left.",
                                 "Heroin, item 2 of 9. You have 5 fixes left.",
                                 "Speed, item 3 of 9. You have 5 lines left.",
                                 "Pot, item 4 of 9. You have 10 joints left.",
                                 "Acid, item 5 of 9. You have 50 hits left.",
                                 "Smokes, item 6 of 9. You have 20 cigarettes left.",
                                 "Ammo, item 7 of 9.",
                                 "Weapons, item 8 of 9.",
                                 "Exit, item 9 of 9."};
    for (std::size_t i = 0; i < std::size(items); ++i) {
        ASSERT_LT(at + 1 + i, lines.size());
        EXPECT_TRUE(lines[at + 1 + i].words.starts_with(items[i])) << lines[at + 1 + i].words;
    }

    // Back in the room, then the end, at the time of the last key.
    EXPECT_TRUE(lines[at + 1 + std::size(items)].words.starts_with("In the room, facing east"));
    EXPECT_EQ(lines.back().words, "The game is over.");
    EXPECT_EQ(lines.back().ms, keyCount * 250);
}
