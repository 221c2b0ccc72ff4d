// Reads text back off the screen: each cell is matched against the font's glyphs, so tests
// can state what a row shows.
#pragma once

#include <string>

#include "platform/contract/font.h"
#include "services/screen.h"

// The code whose glyph the cell at row, column shows (in any one attribute on attribute 0),
// printable ASCII preferred; blank cells read as a space, cells matching no glyph as '?'.
inline char cellText(const Screen& s, int row, int column) {
    int x0 = (column - 1) * 8, y0 = (row - 1) * 14;
    auto matches = [&](int code) {
        const Glyph& g = glyphOf(static_cast<std::uint8_t>(code));
        Attribute ink = 0;
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 8; ++x) {
                bool set = (g[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
                Attribute a = s.at(x0 + x, y0 + y);
                if (!set && a != 0) return false;
                if (set && (a == 0 || (ink != 0 && a != ink))) return false;
                if (set) ink = a;
            }
        return true;
    };
    for (int code = 32; code < 127; ++code)
        if (matches(code)) return static_cast<char>(code);
    for (int code = 0; code < 256; ++code)
        if ((code < 32 || code >= 127) && matches(code)) return static_cast<char>(code);
    return '?';
}

// Columns 1..80 of a row, trailing spaces removed.
inline std::string rowText(const Screen& s, int row) {
    std::string text;
    for (int column = 1; column <= 80; ++column) text.push_back(cellText(s, row, column));
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// `length` cells of a row from `column` on.
inline std::string textAt(const Screen& s, int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length; ++c) text.push_back(cellText(s, row, c));
    return text;
}
