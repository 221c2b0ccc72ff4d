// Text on the graphics screen: the 80 x 25 grid of 8 x 14 cells, the text cursor, printing
// with the item rule, the printed form of integers, the control codes, line ends and the
// scrolling of rows 1-24. Texts are byte strings; each byte is a code 0..255.
#pragma once

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

#include "services/machine.h"

inline constexpr int TEXT_COLUMNS = 80;
inline constexpr int TEXT_ROWS = 25;
inline constexpr int CELL_WIDTH = 8;
inline constexpr int CELL_HEIGHT = 14;
inline constexpr int SCROLL_BOTTOM_ROW = 24;

// Cursor to row 1..25, column 1..80; fault 5 otherwise (also row 25 while the function-key
// row is on), and the cursor stays.
void locateCursor(Machine& m, int row, int column,
                  std::source_location site = std::source_location::current());

// One item (moved whole to the next row first when it does not fit and the cursor is not in
// column 1), then a line end when endLine is set.
void printText(Machine& m, std::string_view text, bool endLine);

// The printed form (sign place, digits, one space) as one item; never ends the line.
void printInteger(Machine& m, std::int16_t value);
// The printed form itself: " 5 ", "-32768 ".
std::string printedInteger(std::int16_t value);

// A one-character string of code 0..255; fault 5 otherwise.
std::string characterString(int code, std::source_location site = std::source_location::current());

// The character step without the item rule: control codes 7, 9, 10, 11, 12, 13, 28-31 act,
// every other code is drawn as its glyph in the foreground attribute.
void writeCharacters(Machine& m, std::string_view text);

// Column 1 of the next row; on row 24 (or 25) rows 1-24 scroll up instead.
void newLine(Machine& m);

// Rows 2-24 move up one row, row 24 becomes attribute 0; row 25 is untouched.
void scrollText(Machine& m);

// Rewrites the whole cell at row 1..25, column 1..80: glyph pixels take the attribute, the
// rest attribute 0. With exclusiveOr, glyph pixels are combined with the attribute by
// exclusive-or and the others keep their values.
void drawCharacterCell(Machine& m, int row, int column, std::uint8_t code, Attribute attribute,
                       bool exclusiveOr);

// Writes the function-key labels 1..10 on row 25 in the foreground attribute (the cursor does
// not move), or blanks row 25 to attribute 0 when the row is off.
void drawFunctionKeyRow(Machine& m);
