// The letterbox notice: the bar, the wrapping, the glyphs.
#include "platform/display/notice.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/contract/font.h"
#include "platform/display/frame.h"
#include "platform/input/keymap.h"
#include "platform/input/typing.h"

namespace {

// The text as code page 437 codes.
std::string codesOf(std::string_view text) {
    std::string codes;
    while (!text.empty()) {
        std::optional<char32_t> cp = takeCodePoint(text);
        std::optional<std::uint8_t> code = cp ? cp437FromUnicode(*cp) : std::nullopt;
        // One byte for each code point taken, so a line's size() is its width in glyphs; a code
        // point that can't be read or has no code becomes '?'.
        codes.push_back(static_cast<char>(code.value_or('?')));
    }
    return codes;
}

void drawGlyph(std::uint32_t* pixels, std::size_t pitch, int x, int y, int size, std::uint8_t code,
               std::uint32_t ink) {
    // Writes ink only where a glyph bit is set, leaving the bar's colour between, and clips
    // nothing: the caller has to keep the whole cell inside the buffer.
    const Glyph& glyph = glyphOf(code);
    for (int row = 0; row < GLYPH_HEIGHT * size; ++row) {
        const std::uint8_t bits = glyph[static_cast<std::size_t>(row / size)];
        std::uint32_t* line = pixels + static_cast<std::size_t>(y + row) * pitch + x;
        // The top bit is the leftmost pixel. Dividing by size repeats it: at size 2, columns 0 and
        // 1 both test 0x80, columns 2 and 3 test 0x40.
        for (int column = 0; column < GLYPH_WIDTH * size; ++column)
            if (bits & (0x80 >> (column / size))) line[column] = ink;
    }
}

// Where a word too long for a line may be broken: after these, so that a file name's parts
// stay whole.
bool breaksAfter(char c) { return c == '-' || c == '/' || c == '\\' || c == '_'; }

// A part of a word longer than a whole line: its start and its end, with ".." between them.
std::string shortened(std::string_view part, std::size_t columns) {
    // Below 4 columns ".." would not leave a character on each side, so the start alone is kept.
    if (columns < 4) return std::string(part.substr(0, columns));
    // The head gets the odd character: 9 columns give 4 + ".." + 3. The part must be longer than
    // `columns`, or head and tail could overlap.
    const std::size_t head = (columns - 2 + 1) / 2;
    const std::size_t tail = columns - 2 - head;
    return std::string(part.substr(0, head)) + ".." + std::string(part.substr(part.size() - tail));
}

// The parts of a word, each ending just after a break (the last: at the word's end).
std::vector<std::string_view> partsOf(std::string_view word) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (breaksAfter(word[i]) && i + 1 < word.size()) {
            parts.push_back(word.substr(from, i + 1 - from));
            from = i + 1;
        }
    // A break character ending the word starts no new part, so "a-b_" gives "a-" and "b_", and
    // this last part is empty only for an empty word.
    parts.push_back(word.substr(from));
    return parts;
}

}  // namespace

std::vector<std::string> noticeLines(std::string_view text, std::size_t columns) {
    std::vector<std::string> lines;
    if (columns == 0) return lines;
    std::string line;
    auto place = [&](std::string_view piece, bool spaced) {
        const std::size_t gap = spaced && !line.empty() ? 1 : 0;
        // An empty line never wraps, so no blank lines arise. With 10 columns, "saved" then
        // "shots" needs 5 + 1 + 5 = 11 and wraps, which also drops the space.
        if (!line.empty() && line.size() + gap + piece.size() > columns) {
            lines.push_back(line);
            line.clear();
        } else if (gap) {
            line += ' ';
        }
        line += piece.size() > columns ? shortened(piece, columns) : std::string(piece);
    };
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        // Trailing spaces end here; going on would place an empty word and leave a space at the
        // line's end.
        if (at == text.size()) break;
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(at, end - at);
        if (word.size() <= columns) {
            place(word, true);
        } else {
            // Only the first part is set off by a space from the word before; the others join on
            // directly, so the name reads unbroken where it doesn't wrap.
            bool first = true;
            for (std::string_view part : partsOf(word)) {
                place(part, first);
                first = false;
            }
        }
        at = end;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

Rect noticeBar(int width, int height, const Rect& picture) {
    if (picture.x > 0) return {0, 0, picture.x, height};
    if (picture.y > 0) return {0, 0, width, picture.y};
    return {};
}

std::uint32_t noticeInk(EgaColor border) {
    const Rgb c = rgbOf(border);
    // The weights sum to 8, so this tests a weighted mean against 128: pure green gives 1275, not
    // below 1024, and takes black; pure red gives 510 and takes white.
    return packColor(rgbOf(2 * c.r + 5 * c.g + c.b < 8 * 128 ? 63 : 0));
}

namespace {

// The notice's glyphs are this many times the font's size, with this margin in the bar.
int glyphScale(int pictureHeight) { return std::max(1, pictureHeight / 480); }

// The 8 * size is drawNotice's margin on both sides, so the two must change together. A bar
// smaller than its margins gives zero or less, which callers test before using the count.
int columnsIn(const Rect& bar, int size) { return (bar.w - 8 * size) / (GLYPH_WIDTH * size); }
int rowsIn(const Rect& bar, int size) { return (bar.h - 8 * size) / (GLYPH_HEIGHT * size); }

}  // namespace

bool noticeFits(const Rect& bar, int pictureHeight) {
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
    std::vector<std::string> lines = noticeLines(codesOf(text), static_cast<std::size_t>(columns));
    if (lines.size() > static_cast<std::size_t>(rows)) lines.resize(static_cast<std::size_t>(rows));
    if (lines.empty()) return false;
    // Counted up from the bar's foot; as lines are capped at `rows`, the first one still starts at
    // least a margin below the bar's top.
    int y = bar.y + bar.h - margin - static_cast<int>(lines.size()) * GLYPH_HEIGHT * size;
    for (const std::string& line : lines) {
        for (std::size_t i = 0; i < line.size(); ++i)
            drawGlyph(pixels, pitch, bar.x + margin + static_cast<int>(i) * GLYPH_WIDTH * size, y, size,
                      static_cast<std::uint8_t>(line[i]), ink);
        y += GLYPH_HEIGHT * size;
    }
    return true;
}
