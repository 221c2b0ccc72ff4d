// Text on the graphics raster: the cursor, the item rule, the control codes, line ends,
// scrolling of rows 1-24, the printed form of integers and the function-key label row.
#include "services/printing.h"

#include <algorithm>
#include <cstdlib>

#include "platform/contract/font.h"
#include "services/faults.h"

namespace {

// The column a cursor is in after a character was written in column 80.
constexpr int LINE_FULL_COLUMN = TEXT_COLUMNS + 1;
// Tab stops are every 8 columns: 1, 9, 17, ...
constexpr int TAB_WIDTH = 8;
constexpr int FUNCTION_KEY_LABELS = 10;
constexpr int FUNCTION_KEY_LABEL_WIDTH = 8;

constexpr std::uint8_t CODE_BELL = 7;
constexpr std::uint8_t CODE_TAB = 9;
constexpr std::uint8_t CODE_LINE_FEED = 10;
constexpr std::uint8_t CODE_HOME = 11;
constexpr std::uint8_t CODE_CLEAR = 12;
constexpr std::uint8_t CODE_RETURN = 13;
constexpr std::uint8_t CODE_RIGHT = 28;
constexpr std::uint8_t CODE_LEFT = 29;
constexpr std::uint8_t CODE_UP = 30;
constexpr std::uint8_t CODE_DOWN = 31;

int cellLeft(int column) { return CELL_WIDTH * (column - 1); }
int cellTop(int row) { return CELL_HEIGHT * (row - 1); }

// Text rows first..last, over the full width, to attribute 0.
void blankRows(Machine& m, int first, int last) {
    auto begin = m.screen.raster.begin() + cellTop(first) * SCREEN_WIDTH;
    auto end = m.screen.raster.begin() + cellTop(last + 1) * SCREEN_WIDTH;
    std::fill(begin, end, Attribute{0});
}

void moveCursor(Machine& m, int row, int column) {
    m.screen.cursor = {static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column)};
}

// One glyph at the cursor; a cursor in the line-full state first goes to the next row.
void writeGlyph(Machine& m, std::uint8_t code) {
    TextCursor& c = m.screen.cursor;
    if (c.column == LINE_FULL_COLUMN) newLine(m);
    drawCharacterCell(m, c.row, c.column, code, m.screen.foreground, false);
    ++c.column;
}

// At least one space, then spaces up to the next tab stop; from column 80 the one space
// leaves the cursor in the line-full state, which counts as a stop.
void writeTab(Machine& m) {
    writeGlyph(m, ' ');
    while ((m.screen.cursor.column - 1) % TAB_WIDTH != 0) writeGlyph(m, ' ');
}

// Right from column 80 (or from the line-full state) wraps to the next row only above row
// 24; the bottom of the scrolling area and row 25 never wrap and never scroll.
void cursorRight(Machine& m) {
    TextCursor& c = m.screen.cursor;
    if (c.column < TEXT_COLUMNS) {
        ++c.column;
    } else if (c.row < SCROLL_BOTTOM_ROW) {
        moveCursor(m, c.row + 1, 1);
    }
}

// Left from column 1 goes to column 80 of the row above, but only from rows 2-24: row 25
// does not climb into the scrolling area this way. From the line-full state it is column 80.
void cursorLeft(Machine& m) {
    TextCursor& c = m.screen.cursor;
    if (c.column > 1) {
        --c.column;
    } else if (c.row >= 2 && c.row <= SCROLL_BOTTOM_ROW) {
        moveCursor(m, c.row - 1, TEXT_COLUMNS);
    }
}

// Up and down stay inside rows 1-24 and leave row 25 alone; the column is kept.
void cursorUp(Machine& m) {
    TextCursor& c = m.screen.cursor;
    if (c.row >= 2 && c.row <= SCROLL_BOTTOM_ROW) --c.row;
}

void cursorDown(Machine& m) {
    TextCursor& c = m.screen.cursor;
    if (c.row < SCROLL_BOTTOM_ROW) ++c.row;
}

// Code 12 clears the scrolling area only; row 25 keeps what it shows.
void clearTextArea(Machine& m) {
    blankRows(m, 1, SCROLL_BOTTOM_ROW);
    moveCursor(m, 1, 1);
}

void writeCode(Machine& m, std::uint8_t code) {
    switch (code) {
        case CODE_BELL: m.platform.bell(); break;
        case CODE_TAB: writeTab(m); break;
        case CODE_LINE_FEED:
        case CODE_RETURN: newLine(m); break;
        case CODE_HOME: moveCursor(m, 1, 1); break;
        case CODE_CLEAR: clearTextArea(m); break;
        case CODE_RIGHT: cursorRight(m); break;
        case CODE_LEFT: cursorLeft(m); break;
        case CODE_UP: cursorUp(m); break;
        case CODE_DOWN: cursorDown(m); break;
        // Everything else is a picture, codes 0-6, 8 and 14-27 included (25 is the arrow).
        default: writeGlyph(m, code); break;
    }
}

// An item that does not fit in the rest of the row starts on the next one, unless it
// already starts in column 1, where moving would not help. Control codes count as codes.
void printItem(Machine& m, std::string_view item) {
    int free = TEXT_COLUMNS - (m.screen.cursor.column - 1);
    if (static_cast<int>(item.size()) > free && m.screen.cursor.column != 1) newLine(m);
    writeCharacters(m, item);
}

}  // namespace

void locateCursor(Machine& m, int row, int column, std::source_location site) {
    bool rowValid = row >= 1 && row <= TEXT_ROWS;
    // Row 25 belongs to the function-key labels while they are shown.
    if (row == TEXT_ROWS && m.screen.functionKeyRow) rowValid = false;
    bool columnValid = column >= 1 && column <= TEXT_COLUMNS;
    if (!rowValid || !columnValid) raiseFault(FAULT_ILLEGAL_FUNCTION_CALL, site);
    moveCursor(m, row, column);
}

void printText(Machine& m, std::string_view text, bool endLine) {
    printItem(m, text);
    if (endLine) newLine(m);
}

void printInteger(Machine& m, std::int16_t value) { printItem(m, printedInteger(value)); }

// A sign place (a space for the non-negative), the digits, and a trailing space: printed
// between two texts that end and start with spaces, a count stands between two double spaces.
std::string printedInteger(std::int16_t value) {
    // Widened first so that -32768 has a magnitude.
    int wide = value;
    std::string form(1, wide < 0 ? '-' : ' ');
    form += std::to_string(std::abs(wide));
    form += ' ';
    return form;
}

std::string characterString(int code, std::source_location site) {
    if (code < 0 || code > 255) raiseFault(FAULT_ILLEGAL_FUNCTION_CALL, site);
    return std::string(1, static_cast<char>(code));
}

void writeCharacters(Machine& m, std::string_view text) {
    for (char code : text) writeCode(m, static_cast<std::uint8_t>(code));
}

// A line end on row 25 is handled as one on row 24: the bottom row of the scrolling area
// scrolls, so the cursor comes back into that area rather than staying below it.
void newLine(Machine& m) {
    TextCursor& c = m.screen.cursor;
    c.column = 1;
    if (c.row == TEXT_ROWS) c.row = SCROLL_BOTTOM_ROW;
    if (c.row == SCROLL_BOTTOM_ROW) {
        scrollText(m);
    } else {
        ++c.row;
    }
}

// The raster moves, not the text: whatever is drawn in rows 2-24 scrolls with the text.
void scrollText(Machine& m) {
    auto raster = m.screen.raster.begin();
    std::copy(raster + cellTop(2) * SCREEN_WIDTH, raster + cellTop(TEXT_ROWS) * SCREEN_WIDTH, raster);
    blankRows(m, SCROLL_BOTTOM_ROW, SCROLL_BOTTOM_ROW);
}

// The cell is rewritten whole: unset glyph pixels become attribute 0 whatever was under them,
// so text over a painted area leaves a black block behind each character, spaces included.
void drawCharacterCell(Machine& m, int row, int column, std::uint8_t code, Attribute attribute,
                       bool exclusiveOr) {
    const Glyph& glyph = glyphOf(code);
    int left = cellLeft(column);
    int top = cellTop(row);
    for (int y = 0; y < CELL_HEIGHT; ++y) {
        for (int x = 0; x < CELL_WIDTH; ++x) {
            bool set = (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
            Attribute& pixel = m.screen.at(left + x, top + y);
            if (exclusiveOr) {
                if (set) pixel ^= attribute;
            } else {
                pixel = set ? attribute : Attribute{0};
            }
        }
    }
}

void drawFunctionKeyRow(Machine& m) {
    if (!m.screen.functionKeyRow) {
        blankRows(m, TEXT_ROWS, TEXT_ROWS);
        return;
    }
    for (int k = 1; k <= FUNCTION_KEY_LABELS; ++k) {
        std::string label = std::to_string(k);
        label.resize(FUNCTION_KEY_LABEL_WIDTH, ' ');
        int column = FUNCTION_KEY_LABEL_WIDTH * (k - 1) + 1;
        for (char code : label)
            drawCharacterCell(m, TEXT_ROWS, column++, static_cast<std::uint8_t>(code), m.screen.foreground,
                              false);
    }
}
