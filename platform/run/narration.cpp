// The descriptions of the screens: what each report says, briefly for a change and whole for
// the screen again.
#include "platform/run/narration.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/input/keymap.h"
#include "platform/input/typing.h"

namespace {

std::string utf8Of(std::string_view codes) {
    std::string text;
    // The cast keeps codes of 128 and above from turning negative where char is signed.
    for (char c : codes) appendUtf8(text, unicodeOfCp437(static_cast<std::uint8_t>(c)));
    return text;
}

// A character typed, said so that it is heard: the ones a speech engine passes over by name.
std::string characterName(char code) {
    switch (code) {
        case ' ': return "space";
        case ',': return "comma";
        case '"': return "quote";
        default: return utf8Of(std::string_view(&code, 1));
    }
}

// Names each character typed or deleted, with spaces between: the codes "a," are said as "a
// comma".
std::string namesOf(std::string_view codes) {
    std::string names;
    for (char c : codes) names += (names.empty() ? "" : " ") + characterName(c);
    return names;
}

std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

std::string cells(int count) { return std::to_string(count) + (count == 1 ? " cell" : " cells"); }

// One wall a step goes toward, by its distance in cells.
std::string wallPhrase(std::string_view wall, int distance) {
    if (distance == 0) return "against the " + std::string(wall) + " wall";
    return std::string(wall) + " wall in " + cells(distance);
}

// The walls a step goes toward, the axis it moves most along first (rows when even).
std::string aheadOf(const RoomView& v) {
    std::vector<std::string> walls;
    auto rows = [&] {
        // Rows and columns count from 1, so row 1 is against the north wall. In a room of size 20,
        // row 18 has the south wall in 2 cells.
        if (v.stepRow < 0) walls.push_back(wallPhrase("north", v.row - 1));
        if (v.stepRow > 0) walls.push_back(wallPhrase("south", v.size - v.row));
    };
    auto columns = [&] {
        if (v.stepColumn < 0) walls.push_back(wallPhrase("west", v.column - 1));
        if (v.stepColumn > 0) walls.push_back(wallPhrase("east", v.size - v.column));
    };
    // A step of 2 columns and 1 row names the east or west wall first.
    if (std::abs(v.stepColumn) > std::abs(v.stepRow)) {
        columns();
        rows();
    } else {
        rows();
        columns();
    }
    std::string text = "Ahead: ";
    for (std::size_t i = 0; i < walls.size(); ++i) text += (i > 0 ? ", " : "") + walls[i];
    return text + ".";
}

std::string placeOf(const RoomView& v) {
    return "column " + std::to_string(v.column) + ", row " + std::to_string(v.row);
}

std::string headingOf(const RoomView& v) {
    return "heading " + std::to_string(v.heading) + ", facing " + stepDirection(v.stepColumn, v.stepRow);
}

std::string wholeRoom(const RoomView& v) {
    return "In the room, facing " + stepDirection(v.stepColumn, v.stepRow) + ", heading " +
           std::to_string(v.heading) + " of " + std::to_string(v.headings) + ", at " + placeOf(v) + " of " +
           std::to_string(v.size) + ". " + aheadOf(v);
}

// Says only what differs between the two views, but the walls ahead each time, so that the
// distance left is heard even after a turn or a step that did not move.
std::string roomChange(const RoomView& before, const RoomView& now) {
    const bool turned = now.heading != before.heading;
    const bool moved = now.column != before.column || now.row != before.row;
    std::string change;
    if (turned && moved) change = headingOf(now) + ", at " + placeOf(now);
    else if (turned) change = headingOf(now);
    else if (moved) change = placeOf(now);
    else change = "no move from " + placeOf(now);
    return capitalised(change) + ". " + aheadOf(now);
}

}  // namespace

// Turns a line laid out for the eye into one for the ear: runs of spaces become one, those at the
// ends go, and a run of dashes with or without an arrow head becomes a colon. "Name  --> x" is
// said as "Name: x".
std::string spokenText(std::string_view codes) {
    std::string text;
    bool space = false;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const char c = codes[i];
        if (c == ' ') {
            // A space is only remembered here and written before the next character, so trailing
            // ones are never written, and neither is one before a colon.
            space = !text.empty();
            continue;
        }
        // A single hyphen is left alone, as in a hyphenated word; it takes two to make a colon.
        if (c == '-' && i + 1 < codes.size() && codes[i + 1] == '-') {
            while (i + 1 < codes.size() && (codes[i + 1] == '-' || codes[i + 1] == '>')) ++i;
            text += ":";
            space = true;
            continue;
        }
        if (space) text += ' ';
        space = false;
        text += utf8Of(std::string_view(&c, 1));
    }
    return text;
}

std::string stepDirection(int stepColumn, int stepRow) {
    const std::string northSouth = stepRow < 0 ? "north" : "south";
    const std::string westEast = stepColumn < 0 ? "west" : "east";
    if (stepRow == 0) return westEast;
    if (stepColumn == 0) return northSouth;
    // The longer axis is named twice, as on a compass: row -2 and column 1 give
    // "north-north-east", row -1 and column 2 "east-north-east". Equal lengths give the plain
    // "north-east".
    if (std::abs(stepRow) > std::abs(stepColumn)) return northSouth + "-" + northSouth + "-" + westEast;
    if (std::abs(stepColumn) > std::abs(stepRow)) return westEast + "-" + northSouth + "-" + westEast;
    return northSouth + "-" + westEast;
}

void Narration::say(std::string text, bool interrupts) { sink_.say({std::move(text), interrupts}); }

void Narration::page(std::span<const std::string_view> rows) {
    showing_ = Showing::page;
    rows_.clear();
    // A new page drops the prompt and typed line of the one before, else sayPage would say them
    // again.
    prompting_ = false;
    prompt_.clear();
    line_.clear();
    for (std::string_view row : rows)
        if (std::string said = spokenText(row); !said.empty()) rows_.push_back(std::move(said));
    sayPage();
}

void Narration::prompt(std::string_view text) {
    // Rows of a page still showing are kept, so that describeScreen can say them along with the
    // prompt. After a room, briefcase or end they are no longer on the screen.
    if (showing_ != Showing::page) rows_.clear();
    showing_ = Showing::page;
    prompting_ = true;
    prompt_ = spokenText(text);
    line_.clear();
    position_ = 0;
    insertMode_ = false;
    // Does not interrupt, so that the page's rows before it can be heard.
    if (!prompt_.empty()) say(prompt_, false);
}

// What changed is found from the line before and after: the codes between what the two have
// in common at the front and at the back.
void Narration::lineEdited(std::string_view text, std::size_t position, bool insertMode) {
    // The new state is stored before any of the returns below, so the next edit is compared with
    // this one whatever is said.
    const std::string before = std::exchange(line_, std::string(text));
    const std::size_t beforePosition = std::exchange(position_, position);
    const bool beforeInsert = std::exchange(insertMode_, insertMode);
    std::size_t front = 0;
    while (front < before.size() && front < text.size() && before[front] == text[front]) ++front;
    std::size_t back = 0;
    // The back may not reach into what the front has matched, or a repeated letter would count
    // twice: "aa" to "aaa" has front 2 and back 0, and adds one "a". From "cat" to "cart" front is
    // 2, back 1, and "r" is added.
    while (back < before.size() - front && back < text.size() - front &&
           before[before.size() - 1 - back] == text[text.size() - 1 - back])
        ++back;
    const std::string_view added = text.substr(front, text.size() - front - back);
    const std::string_view removed = std::string_view(before).substr(front, before.size() - front - back);
    // At most one thing is said per edit: text added, else text removed, else the cursor, else the
    // mode. Typing over a character thus says the new one only.
    if (!added.empty()) return say(namesOf(added), false);
    if (!removed.empty()) return say(text.empty() ? "Cleared" : "Deleted " + namesOf(removed), false);
    if (position != beforePosition)
        return say(position < text.size() ? "On " + characterName(text[position]) : "End of line", false);
    if (insertMode != beforeInsert) say(insertMode ? "Insert" : "Overwrite", false);
}

void Narration::lineRefused(std::string_view message) {
    // The refused answer is forgotten, so the next edit is compared with an empty line.
    line_.clear();
    say(spokenText(message), true);
}

void Narration::sayLine(bool interrupts) {
    say(line_.empty() ? "Nothing typed." : "Typed: " + utf8Of(line_), interrupts);
}

void Narration::sayPage() {
    // Only the first thing said interrupts, else each part would cut off the one before. With no
    // rows that is the prompt, and with no prompt either, the typed line.
    for (std::size_t i = 0; i < rows_.size(); ++i) say(rows_[i], i == 0);
    if (!prompting_) return;
    if (!prompt_.empty()) say(prompt_, rows_.empty());
    sayLine(rows_.empty() && prompt_.empty());
}

void Narration::room(const RoomView& view) {
    // Read before the state changes. On entering, the stored view is from an earlier visit or
    // none, so the whole room is said instead of a change.
    const bool entering = showing_ != Showing::room;
    const RoomView before = std::exchange(room_, view);
    showing_ = Showing::room;
    say(entering ? wholeRoom(view) : roomChange(before, view), true);
}

void Narration::sayItem(bool interrupts) {
    // The item is turned into spoken text here; the other texts were turned when briefcase stored
    // them.
    std::string text = spokenText(case_.item) + ", item " + std::to_string(case_.selection) + " of " +
                       std::to_string(case_.items) + ".";
    if (!case_.countLine.empty()) text += " " + case_.countLine + ".";
    text += case_.picture.empty() ? " Nothing shown." : " Picture: " + case_.picture + ".";
    say(text, interrupts);
}

void Narration::briefcase(const BriefcaseView& view) {
    const bool opening = showing_ != Showing::briefcase;
    showing_ = Showing::briefcase;
    // Copies of the texts are kept, so that describeScreen can say them after the view is gone.
    case_ = {spokenText(view.title),     view.selection,          view.items, std::string(view.item),
             spokenText(view.countLine), spokenText(view.picture)};
    // On opening, the title interrupts and the item follows it. While the briefcase stays open the
    // item itself interrupts, so stepping quickly through items does not leave old ones to be
    // heard.
    if (opening) say("Briefcase open. " + case_.title + ".", true);
    sayItem(!opening);
}

void Narration::ended(const EndView& view) {
    showing_ = Showing::end;
    end_.clear();
    for (std::string_view text : {view.message, view.keyPrompt})
        if (std::string said = spokenText(text); !said.empty()) end_.push_back(std::move(said));
    // Keeps the list from being empty, so that describeScreen has something to say here too.
    if (end_.empty()) end_.push_back("The game is over.");
    for (std::size_t i = 0; i < end_.size(); ++i) say(end_[i], i == 0);
}

// Speaks from what the last report stored, so each report must keep its state up to date even
// where it says only a change.
void Narration::describeScreen() {
    switch (showing_) {
        case Showing::nothing: return say("Nothing is shown yet.", true);
        case Showing::page: return sayPage();
        case Showing::room: return say(wholeRoom(room_), true);
        case Showing::briefcase: say("Briefcase open. " + case_.title + ".", true); return sayItem(false);
        case Showing::end:
            for (std::size_t i = 0; i < end_.size(); ++i) say(end_[i], i == 0);
            return;
    }
}
