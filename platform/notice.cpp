// The letterbox notice: the bar, the wrapping, the glyphs.
#include "platform/notice.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/frame.h"
#include "platform/keymap.h"
#include "platform/typing.h"

namespace {

// The text as code page 437 codes.
std::string codesOf(std::string_view text) {
    std::string codes;
    while (!text.empty()) {
        std::optional<char32_t> cp = takeCodePoint(text);
        std::optional<std::uint8_t> code = cp ? cp437FromUnicode(*cp) : std::nullopt;
        // A malformed sequence and a character without a code both become one question mark, so
        // the rest of the text still shows.
        codes.push_back(static_cast<char>(code.value_or('?')));
    }
    return codes;
}

// Lines of at most `columns` characters, broken at spaces where a word fits, else inside it.
std::vector<std::string> wrapped(const std::string& text, std::size_t columns) {
    // The caller must give at least one column: with none, a line would take no characters and the
    // loop would not advance.
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        if (at == text.size()) break;
        std::size_t end = std::min(text.size(), at + columns);
        if (end < text.size()) {
            // The search starts at the character just past the line, so a word that fills the line
            // exactly stays whole: "abcde fg" in 5 columns gives "abcde" and "fg".
            const std::size_t space = text.rfind(' ', end);
            // A space before the start belongs to an earlier line; the word is then longer than a
            // line and is cut at the full width.
            if (space != std::string::npos && space > at) end = space;
        }
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

// Writes only the set bits, so the bar shows through the rest. Nothing is clipped: drawNotice
// keeps to the columns and rows that fit. The pitch counts pixels, not bytes.
void drawGlyph(std::uint32_t* pixels, std::size_t pitch, int x, int y, int size, std::uint8_t code,
               std::uint32_t ink) {
    const Glyph& glyph = glyphOf(code);
    for (int row = 0; row < GLYPH_HEIGHT * size; ++row) {
        const std::uint8_t bits = glyph[static_cast<std::size_t>(row / size)];
        std::uint32_t* line = pixels + static_cast<std::size_t>(y + row) * pitch + x;
        for (int column = 0; column < GLYPH_WIDTH * size; ++column)
            if (bits & (0x80 >> (column / size))) line[column] = ink;
    }
}

}  // namespace

Rect noticeBar(int width, int height, const Rect& picture) {
    if (picture.x > 0) return {0, 0, picture.x, height};
    if (picture.y > 0) return {0, 0, width, picture.y};
    return {};
}

std::uint32_t noticeInk(EgaColor border) {
    const Rgb c = rgbOf(border);
    // The weights 2, 5 and 1 add up to 8, so the weighted sum is compared with 8 times the middle
    // level 128: a dark border gets colour 63, a light one colour 0.
    return packColor(rgbOf(2 * c.r + 5 * c.g + c.b < 8 * 128 ? 63 : 0));
}

namespace {

// The notice's glyphs are this many times the font's size, with this margin in the bar.
int glyphScale(int pictureHeight) { return std::max(1, pictureHeight / 480); }

// The 8 is a margin of 4 on both sides, scaled like the glyphs. A bar too small gives zero or
// less, which both callers test for.
int columnsIn(const Rect& bar, int size) { return (bar.w - 8 * size) / (GLYPH_WIDTH * size); }
int rowsIn(const Rect& bar, int size) { return (bar.h - 8 * size) / (GLYPH_HEIGHT * size); }

}  // namespace

bool noticeFits(const Rect& bar, int pictureHeight) {
    // Must be the scale drawNotice uses, or the two would disagree on what fits: 1 for pictures
    // under 960 high, 2 from 960.
    const int size = glyphScale(pictureHeight);
    return columnsIn(bar, size) >= 1 && rowsIn(bar, size) >= 1;
}

bool drawNotice(std::uint32_t* pixels, std::size_t pitch, const Rect& bar, int pictureHeight,
                std::string_view text, std::uint32_t ink) {
    const int size = glyphScale(pictureHeight);
    const int margin = 4 * size;
    const int columns = columnsIn(bar, size);
    const int rows = rowsIn(bar, size);
    if (columns < 1 || rows < 1) return false;
    std::vector<std::string> lines = wrapped(codesOf(text), static_cast<std::size_t>(columns));
    // Text too long for the bar loses its last lines, not its first.
    if (lines.size() > static_cast<std::size_t>(rows)) lines.resize(static_cast<std::size_t>(rows));
    if (lines.empty()) return false;
    // The block is set from the bottom up, so its last line ends one margin above the bar's lower
    // edge.
    int y = bar.y + bar.h - margin - static_cast<int>(lines.size()) * GLYPH_HEIGHT * size;
    for (const std::string& line : lines) {
        for (std::size_t i = 0; i < line.size(); ++i)
            drawGlyph(pixels, pitch, bar.x + margin + static_cast<int>(i) * GLYPH_WIDTH * size, y,
                      size, static_cast<std::uint8_t>(line[i]), ink);
        y += GLYPH_HEIGHT * size;
    }
    return true;
}
