// The words for what the game reports of its screens (platform/narrator.h), written once for
// every way they reach a player who does not see the screen: speech, a page's live region, a
// transcript. Each change is said briefly, as it comes; describeScreen says the whole of the
// screen again.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/contract/narrator.h"

// One thing to say: a line of UTF-8 without a line end.
struct Description {
    std::string text;
    // Said in place of whatever is still being said (a new screen, a step that makes the last
    // one's words stale, the screen again); else after it (the next character typed, the next
    // row of a page).
    bool interrupts = false;
};

// Where the descriptions go: a speech back end, a page's live region, a transcript.
class DescriptionSink {
public:
    virtual ~DescriptionSink() = default;
    virtual void say(const Description& description) = 0;
};

// Each description to both of two sinks, in turn.
class BothSinks final : public DescriptionSink {
public:
    BothSinks(DescriptionSink& first, DescriptionSink& second) : first_(first), second_(second) {}
    void say(const Description& description) override {
        first_.say(description);
        second_.say(description);
    }

private:
    DescriptionSink& first_;
    DescriptionSink& second_;
};

// Between a run's narration and a listener outside the run layers (a window's speech): the
// listener puts here, while it is there, the sink that takes the descriptions; the run puts
// the call that says the whole screen again.
struct NarrationLink {
    DescriptionSink* sink = nullptr;
    std::function<void()> describeScreen;
};

// Turns every report into descriptions for `sink`, which must outlive it:
// - a page: its rows that are not empty, one description each (the first interrupts);
// - a prompt: its text; then each key at it: the characters typed (named: "space", "comma",
//   "quote"), "Deleted X", "Cleared", the character the cursor moved onto or "End of line",
//   "Insert" or "Overwrite"; a refused line: the message ("Redo from start");
// - the room: on entering, "In the room, facing north, heading 1 of 20, at column 10, row 10
//   of 20."; after a turn the heading and the direction a step goes, after a step the place,
//   after a key that moved nothing "No move from column C, row R."; each time followed by the
//   walls a step goes toward and how far: "Ahead: north wall in 9 cells." or "Ahead: against
//   the north wall.";
// - the briefcase: on opening "Briefcase open." and its title, then for each pass the item,
//   "item N of 9", its count line and what its picture shows ("Nothing shown." without one);
// - the end: the message and the key prompt, or "The game is over."
// Texts of the game are code page 437; runs of spaces are said as one, a run of dashes (with
// an arrow head) as a colon.
class Narration final : public Narrator {
public:
    explicit Narration(DescriptionSink& sink) : sink_(sink) {}
    Narration(const Narration&) = delete;
    Narration& operator=(const Narration&) = delete;

    void page(std::span<const std::string_view> rows) override;
    void prompt(std::string_view text) override;
    void lineEdited(std::string_view text, std::size_t position, bool insertMode) override;
    void lineRefused(std::string_view message) override;
    void room(const RoomView& view) override;
    void briefcase(const BriefcaseView& view) override;
    void ended(const EndView& view) override;

    // Says the whole screen as it stands (the key that repeats it, a script's <describe>):
    // the page with its prompt and the line typed so far, the room with the place and what
    // is ahead, the briefcase with its title and the selected item, or the end. Before the
    // first screen: "Nothing is shown yet."
    void describeScreen();

private:
    enum class Showing { nothing, page, room, briefcase, end };
    // The briefcase's texts, kept past the report that gave them.
    struct Case {
        std::string title;
        int selection = 0;
        int items = 0;
        std::string item;
        std::string countLine;
        std::string picture;
    };

    void say(std::string text, bool interrupts);
    void sayItem(bool interrupts);
    void sayLine(bool interrupts);
    void sayPage();

    DescriptionSink& sink_;
    Showing showing_ = Showing::nothing;
    std::vector<std::string> rows_;  // the page's rows that are not empty, as said
    bool prompting_ = false;         // a prompt waits for a line
    std::string prompt_;
    std::string line_;  // the line typed at it, code page 437
    std::size_t position_ = 0;
    bool insertMode_ = false;
    RoomView room_;
    Case case_;
    std::vector<std::string> end_;
};

// A game text as said: code page 437 made UTF-8, runs of spaces as one (none at the ends), a
// run of two or more dashes, with any '>' after it, as ": ".
std::string spokenText(std::string_view codes);

// The direction a step of (column, row) cells goes, on the compass whose north is row 1 and
// west column 1: "north", "north-north-west", "north-west", "west-north-west", ...
std::string stepDirection(int stepColumn, int stepRow);
