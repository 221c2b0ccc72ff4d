// A plain reference of text output for tests and fuzz targets: the cells, the cursor with
// its line-full column 81, the item rule, the control codes, line ends and the scrolling of
// rows 1-24, all on a Screen of its own, written from the rules alone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/contract/font.h"
#include "services/screen.h"

namespace reference {

// Rewrites a whole cell: glyph pixels take the attribute and the others attribute 0; with
// exclusiveOr the glyph pixels are combined with the attribute and the others kept.
inline void drawCell(Screen& s, int row, int column, std::uint8_t code, Attribute a, bool exclusiveOr) {
    const Glyph& g = glyphOf(code);
    for (int y = 0; y < GLYPH_HEIGHT; ++y)
        for (int x = 0; x < GLYPH_WIDTH; ++x) {
            const bool set = (g[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
            Attribute& p = s.at((column - 1) * GLYPH_WIDTH + x, (row - 1) * GLYPH_HEIGHT + y);
            if (exclusiveOr) p = static_cast<Attribute>(set ? p ^ a : p);
            else p = set ? a : 0;
        }
}

// Rows 2-24 move up one row; row 24 becomes attribute 0; row 25 stays.
inline void scrollUp(Screen& s) {
    Attribute* raster = s.raster.data();
    std::copy(raster + 14 * SCREEN_WIDTH, raster + 336 * SCREEN_WIDTH, raster);
    std::fill(raster + 322 * SCREEN_WIDTH, raster + 336 * SCREEN_WIDTH, Attribute{0});
}

// The printed form of an integer: a sign place, the digits, one space.
inline std::string printedForm(std::int16_t value) {
    const int v = value;
    return (v < 0 ? "-" : " ") + std::to_string(v < 0 ? -v : v) + " ";
}

// Text written on a screen and its cursor, as the text services write it.
struct TextScreen {
    Screen& s;
    int bells = 0;

    std::uint8_t& row() { return s.cursor.row; }
    std::uint8_t& column() { return s.cursor.column; }

    void newLine() {
        column() = 1;
        if (row() == 25) row() = 24;
        if (row() == 24) scrollUp(s);
        else ++row();
    }

    void glyph(std::uint8_t code) {
        if (column() == 81) newLine();
        drawCell(s, row(), column(), code, s.foreground, false);
        ++column();
    }

    void code(std::uint8_t c) {
        switch (c) {
            case 7: ++bells; return;
            case 9:
                glyph(' ');
                while ((column() - 1) % 8 != 0) glyph(' ');
                return;
            case 10:
            case 13: newLine(); return;
            case 11: row() = 1, column() = 1; return;
            case 12:
                std::fill(s.raster.begin(), s.raster.begin() + 336 * SCREEN_WIDTH, Attribute{0});
                row() = 1, column() = 1;
                return;
            case 28:
                if (column() < 80) ++column();
                else if (row() <= 23) column() = 1, ++row();
                return;
            case 29:
                if (column() > 1) --column();
                else if (row() >= 2 && row() <= 24) column() = 80, --row();
                return;
            case 30:
                if (row() >= 2 && row() <= 24) --row();
                return;
            case 31:
                if (row() <= 23) ++row();
                return;
            default: glyph(c);
        }
    }

    void write(std::string_view text) {
        for (char c : text) code(static_cast<std::uint8_t>(c));
    }

    // One item: moved whole to the next row first when it does not fit in what is left of
    // this one and the cursor is not in column 1.
    void item(std::string_view text, bool endLine) {
        const std::size_t free = static_cast<std::size_t>(80 - (column() - 1));
        if (text.size() > free && column() != 1) newLine();
        write(text);
        if (endLine) newLine();
    }
};

}  // namespace reference
