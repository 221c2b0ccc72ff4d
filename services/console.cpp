// Console output on the game screen or to a redirected standard output.
#include "services/console.h"

#include "services/printing.h"

namespace {

void lineFeed(Machine& m) {
    TextCursor& c = m.screen.cursor;
    if (c.row < SCROLL_BOTTOM_ROW) {
        ++c.row;
        return;
    }
    // Brings a cursor on row 25 back into the scrolled area.
    c.row = SCROLL_BOTTOM_ROW;
    scrollText(m);
}

void drawOnScreen(Machine& m, std::uint8_t code) {
    TextCursor& c = m.screen.cursor;
    if (code == '\r') {
        c.column = 1;
        return;
    }
    if (code == '\n') {
        lineFeed(m);
        return;
    }
    // The wrap waits for the next character: after column 80 the cursor rests at 81, so a full
    // line followed by "\r\n" moves down one row, not two.
    if (c.column > TEXT_COLUMNS) {
        c.column = 1;
        lineFeed(m);
    }
    drawCharacterCell(m, c.row, c.column, code, m.screen.foreground, false);
    ++c.column;
}

}  // namespace

void consoleWrite(Machine& m, std::string_view text) {
    for (char ch : text) {
        // Keeps codes above 127 from turning negative where char is signed.
        auto code = static_cast<std::uint8_t>(ch);
        if (m.streams.outputRedirected) m.platform.writeOutput(code);
        else drawOnScreen(m, code);
    }
}
