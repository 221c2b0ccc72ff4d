// The briefcase screen: the drawn case, the title, the cursor over the item row, and the
// count line and picture of the selected item.
#include "game/briefcase.h"

#include <array>
#include <string>

#include "services/graphics.h"
#include "services/keyboard.h"
#include "services/numbers.h"
#include "services/printing.h"

namespace {

constexpr std::string_view TITLE = "MY BRIEFCASE----->Space Bar Selects";
constexpr std::string_view ITEM_ROW =
    "Coke   Heroin   Speed    Pot      Acid   Smokes   Ammo   Weapons  Exit";
constexpr std::int16_t EXIT_SELECTION = 9;

// The count lines of items 1..6; Ammo, Weapons and Exit have none.
struct CountLine {
    int row;
    std::int16_t Inventory::*count;
    std::string_view suffix;
};
constexpr std::array<CountLine, 6> COUNT_LINES = {{
    {10, &Inventory::cokeLines, " lines left"},
    {10, &Inventory::heroinFixes, " fixes left"},
    {10, &Inventory::speedLines, " lines left"},
    {8, &Inventory::potJoints, " joints left"},
    {8, &Inventory::acidHits, " hits left"},
    {8, &Inventory::cigarettes, " cigarettes left"},
}};

// How far down each unit of a stack stands from the one before.
constexpr int JOINT_STEP = 10;
constexpr int TAB_STEP = 7;
constexpr int CIGARETTE_STEP = 7;

void drawCase(Machine& m) {
    drawBox(m, 30, 50, 600, 300, 6);
    drawBox(m, 40, 57, 590, 293, 6);
    floodFill(m, 35, 55, 6);
    drawLine(m, 30, 50, 100, 0, 6);
    // Ends at x = 670, past the right border: clipped to (639, 22).
    drawLine(m, 600, 50, 670, 0, 6);
    floodFill(m, 95, 15, 6);
}

void printCountLine(Machine& m, int row, std::int16_t count, std::string_view suffix) {
    locateCursor(m, row, 9);
    printText(m, "You have ", false);
    printInteger(m, count);
    printText(m, suffix, true);
}

// Three draws per dot, each reseeding from the clock: while the clock shows one reading, dot
// i and dot i + 256 land on the same pixel.
void drawDots(Machine& m, int count, int attribute) {
    for (int i = 0; i < count; ++i) {
        std::int16_t a = randomBelow(m, 150, 1);
        std::int16_t b = randomBelow(m, 10, 1);
        std::int16_t c = randomBelow(m, 15, 1);
        plotPoint(m, 200 + a + c, 100 + b, attribute);
    }
}

void drawSyringe(Machine& m) {
    drawEllipse(m, 200, 105, 7.0f, 7);
    floodFill(m, 200, 105, 7);
    // Blanks the right half of the disc just filled, leaving a half disc at the barrel's end.
    fillBox(m, 200, 100, 250, 110, 0);
    drawBox(m, 200, 100, 250, 110, 7);
    drawLine(m, 160, 105, 200, 105, 7);
    drawLine(m, 250, 95, 250, 115, 7);
    drawBox(m, 230, 101, 270, 109, 7);
    drawLine(m, 270, 98, 270, 112, 7);
}

// The stacks grow only while y is below 270: later units are drawn again at the first y of
// 270 or more.
int nextStackY(int y, int step) { return y < 270 ? y + step : y; }

void drawJoints(Machine& m, std::int16_t count) {
    int y = 120;
    for (int i = 0; i < count; ++i) {
        fillBox(m, 200, y, 250, y + 5, 7);
        drawLine(m, 200, y, 190, y + 2, 7);
        drawLine(m, 190, y + 2, 200, y + 5, 7);
        floodFill(m, 199, y + 2, 7);
        drawLine(m, 250, y, 257, y + 3, 7);
        drawLine(m, 257, y + 3, 250, y + 5, 7);
        floodFill(m, 252, y + 2, 7);
        y = nextStackY(y, JOINT_STEP);
    }
}

void drawTabs(Machine& m, std::int16_t count) {
    int y = 120;
    for (int i = 0; i < count; ++i) {
        std::int16_t attribute = randomBelow(m, 12, 2);
        fillBox(m, 200, y, 205, y + 3, attribute);
        y = nextStackY(y, TAB_STEP);
    }
}

void drawCigarettes(Machine& m, std::int16_t count) {
    int y = 120;
    for (int i = 0; i < count; ++i) {
        fillBox(m, 200, y, 280, y + 5, 15);
        fillBox(m, 200, y, 220, y + 5, 14);
        y = nextStackY(y, CIGARETTE_STEP);
    }
}

bool hasCountLine(std::int16_t selection) { return selection >= 1 && selection <= 6; }

const CountLine& countLineOf(std::int16_t selection) {
    return COUNT_LINES[static_cast<std::size_t>(selection - 1)];
}

// The units of a stack that stand apart; the later ones are drawn over the last of them.
int unitsSeen(std::int16_t count, int step) {
    int seen = 0;
    for (int i = 0, y = 120, last = -1; i < count; ++i, y = nextStackY(y, step)) {
        if (y == last) continue;
        ++seen;
        last = y;
    }
    return seen;
}

// What the picture of item 1..6 shows, when its counter is above 0.
std::string pictureWords(const Inventory& inv, std::int16_t selection) {
    switch (selection) {
        case 1: return "a line of white powder";
        case 2: return "a syringe";
        case 3: return "a line of grey powder";
        case 4: return "a stack of " + std::to_string(unitsSeen(inv.potJoints, JOINT_STEP)) + " joints";
        case 5:
            return "a column of " + std::to_string(unitsSeen(inv.acidHits, TAB_STEP)) +
                   " tabs in many colours";
        default:
            return "a stack of " + std::to_string(unitsSeen(inv.cigarettes, CIGARETTE_STEP)) + " cigarettes";
    }
}

// The label of item 1..9: its word of the item row.
std::string_view itemLabel(std::int16_t selection) {
    std::string_view rest = ITEM_ROW;
    for (std::int16_t i = 1;; ++i) {
        rest.remove_prefix(rest.find_first_not_of(' '));
        std::string_view label = rest.substr(0, rest.find(' '));
        if (i == selection || label.size() == rest.size()) return label;
        rest.remove_prefix(label.size());
    }
}

// The pass just drawn, told to the player who does not see it.
void tellBriefcase(Machine& m, const Inventory& inv, std::int16_t selection) {
    if (!m.narrator) return;
    std::string countLine, picture;
    if (hasCountLine(selection)) {
        const CountLine& line = countLineOf(selection);
        countLine = "You have " + printedInteger(inv.*line.count) + std::string(line.suffix);
        if (inv.*line.count > 0) picture = pictureWords(inv, selection);
    }
    m.narrator->briefcase({TITLE, selection, EXIT_SELECTION, itemLabel(selection), countLine, picture});
}

}  // namespace

// The dot pictures have a fixed number of dots (500, 200) whatever the counter says; the
// stacks have one unit per count. Ammo, Weapons and Exit show nothing.
void drawItemDisplay(Machine& m, const Inventory& inv, std::int16_t selection) {
    if (!hasCountLine(selection)) return;
    const CountLine& line = countLineOf(selection);
    const std::int16_t count = inv.*line.count;
    printCountLine(m, line.row, count, line.suffix);
    if (count <= 0) return;
    switch (selection) {
        case 1: drawDots(m, 500, 15); break;
        case 2: drawSyringe(m); break;
        case 3: drawDots(m, 200, 7); break;
        case 4: drawJoints(m, count); break;
        case 5: drawTabs(m, count); break;
        default: drawCigarettes(m, count); break;
    }
}

void drawBriefcase(Machine& m, const Inventory& inventory, std::int16_t selection) {
    // The mode is already active; the clearing and the colours take effect on every pass.
    setGraphicsMode(m);
    clearScreen(m);
    setColors(m, 15, 0);
    drawCase(m);
    // Text blanks its cells: the title stands on a black strip across the lid, and the
    // arrow's cell cuts into the case's band at y 56 and the inner box at y 57.
    locateCursor(m, 3, 30);
    printText(m, TITLE, true);
    locateCursor(m, 5, selection * 8 + 2);
    printText(m, characterString(25), true);
    locateCursor(m, 6, 8);
    printText(m, ITEM_ROW, true);
    drawItemDisplay(m, inventory, selection);
}

// Every opening starts at Coke, and every key redraws the whole case, so the random pictures
// change on any key, even one that selects nothing.
void runBriefcase(Machine& m, const Inventory& inventory) {
    std::int16_t selection = 1;
    for (;;) {
        drawBriefcase(m, inventory, selection);
        tellBriefcase(m, inventory, selection);
        KeyString key = waitForKey(m);
        if (stringsEqual(key, KeyString(" ")) && selection == EXIT_SELECTION) return;
        KeyString second = secondCharacter(key);
        if (stringsEqual(second, KeyString("M"))) ++selection;
        if (stringsEqual(second, KeyString("K"))) --selection;
        if (selection == 0) selection = 9;
        if (selection == 10) selection = 1;
    }
}
