// What the game tells of its screens as they change, for a player who does not see them: the
// facts each screen shows (its texts, where the player stands, what is selected), reported by
// the game and its services at the moment they change. Who listens turns them into words
// (platform/narration.h); a run without a listener reports nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The room view after a frame: where the player stands on the grid and which way a step goes.
// Columns grow toward heading 16, rows toward heading 11 (column 1 is the wall a step of
// heading 6 walks to, row 1 the one heading 1 walks to).
struct RoomView {
    int heading = 1;  // 1..headings
    int headings = 20;
    int column = 10;  // 1..size
    int row = 10;     // 1..size
    int size = 20;
    // The cells one step forward moves on each axis: -2..2, never both 0.
    int stepColumn = 0;
    int stepRow = -2;
};

// The briefcase after a pass: its title, the selected item and what the item display shows.
// The texts are the game's own, in code page 437.
struct BriefcaseView {
    std::string_view title;
    int selection = 1;  // 1..items
    int items = 9;
    std::string_view item;       // the selected label of the item row
    std::string_view countLine;  // as printed; empty when the item has none
    std::string_view picture;    // what the picture shows; empty when there is none
};

// How the run ended: the message written on the screen (a fault report, the break) and the
// key prompt shown after it, both empty for a normal end.
struct EndView {
    std::uint16_t fault = 0;
    std::string_view message;
    std::string_view keyPrompt;
};

class Narrator {
public:
    virtual ~Narrator() = default;

    // A page of text rows was drawn from the top of a cleared screen (empty rows included).
    virtual void page(std::span<const std::string_view> rows) = 0;
    // A prompt was written and a line is to be typed after it.
    virtual void prompt(std::string_view text) = 0;
    // The line being typed after a key changed it or moved in it: its text (code page 437),
    // the cursor's position 0..text.size() and whether typing inserts.
    virtual void lineEdited(std::string_view text, std::size_t position, bool insertMode) = 0;
    // The line typed was refused with `message`; the prompt comes again.
    virtual void lineRefused(std::string_view message) = 0;
    virtual void room(const RoomView& view) = 0;
    virtual void briefcase(const BriefcaseView& view) = 0;
    // Reported once, before the key prompt waits (if it does).
    virtual void ended(const EndView& view) = 0;
};
