// The line editor behind readLine: the key table, typed keys placed in groups, the line on
// the text grid with its cursor mark, lines read from a redirected standard input, and the
// rules that turn a line into its value.
#include "services/line_input.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "services/faults.h"
#include "services/keyboard.h"
#include "services/printing.h"

namespace {

// Typed codes already queued behind one another are placed together, at most this many.
constexpr std::size_t GROUP_LIMIT = 16;
// Tab stops count from the start of the text, not from the screen column.
constexpr std::size_t TAB_WIDTH = 8;
constexpr std::uint8_t MARK_OVERWRITE = 219;  // full block
constexpr std::uint8_t MARK_INSERT = 220;     // lower half block

constexpr std::string_view REDO_FROM_START = "Redo from start";

constexpr std::uint8_t CODE_CARRIAGE_RETURN = 13;
constexpr std::uint8_t CODE_LINE_FEED = 10;

bool isWordCode(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Codes go in at the position: over the codes there in overwrite mode (appended past the
// end), between them in insert mode. A result longer than LINE_LIMIT refuses them all.
bool typeCodes(LineEditor& e, std::string_view codes) {
    std::size_t length = e.insertMode ? e.text.size() + codes.size()
                                      : std::max(e.text.size(), e.position + codes.size());
    if (length > LINE_LIMIT) return false;
    if (e.insertMode) {
        e.text.insert(e.position, codes);
    } else {
        e.text.replace(e.position, codes.size(), codes);
    }
    e.position += codes.size();
    return true;
}

// The edit steps of the key table. Each returns false when the key is refused with the bell.

// At position 0 the code under the cursor goes instead of the one before it.
bool backspace(LineEditor& e) {
    if (e.position > 0) {
        e.text.erase(--e.position, 1);
    } else if (!e.text.empty()) {
        e.text.erase(0, 1);
    }
    return true;
}

bool deleteCode(LineEditor& e) {
    if (e.position < e.text.size()) e.text.erase(e.position, 1);
    return true;
}

bool left(LineEditor& e) {
    if (e.position > 0) --e.position;
    return true;
}

// At the end of the text there is nowhere to move, so the line grows by a space.
bool right(LineEditor& e) {
    if (e.position < e.text.size()) {
        ++e.position;
        return true;
    }
    return typeCodes(e, " ");
}

bool home(LineEditor& e) {
    e.position = 0;
    return true;
}

bool end(LineEditor& e) {
    e.position = e.text.size();
    return true;
}

bool wordLeft(LineEditor& e) {
    std::size_t p = e.position;
    while (p > 0 && !isWordCode(e.text[p - 1])) --p;
    while (p > 0 && isWordCode(e.text[p - 1])) --p;
    e.position = p;
    return true;
}

bool wordRight(LineEditor& e) {
    std::size_t p = e.position;
    while (p < e.text.size() && isWordCode(e.text[p])) ++p;
    while (p < e.text.size() && !isWordCode(e.text[p])) ++p;
    e.position = p;
    return true;
}

bool deleteToEnd(LineEditor& e) {
    e.text.erase(e.position);
    return true;
}

bool clearText(LineEditor& e) {
    e.text.clear();
    e.position = 0;
    return true;
}

bool tab(LineEditor& e) { return typeCodes(e, std::string(TAB_WIDTH - e.position % TAB_WIDTH, ' ')); }

bool toggleInsert(LineEditor& e) {
    e.insertMode = !e.insertMode;
    return true;
}

bool doNothing(LineEditor&) { return true; }
bool ringBell(LineEditor&) { return false; }

using EditStep = bool (*)(LineEditor&);

enum class KeyKind : std::uint8_t {
    typed,      // the key's own code is typed
    edit,       // an edit step
    enter,      // ends the editing
    breakLine,  // Ctrl+C, Ctrl+Break
    keyRow,     // Ctrl+T: the function-key label row on or off
};

struct KeyAction {
    KeyKind kind;
    EditStep step;    // for KeyKind::edit
    bool endsInsert;  // insertMode is off afterwards
};

constexpr KeyAction edit(EditStep step, bool endsInsert) { return {KeyKind::edit, step, endsInsert}; }

constexpr KeyAction TYPED{KeyKind::typed, nullptr, false};
constexpr KeyAction NOTHING = edit(doNothing, false);
constexpr KeyAction BELL = edit(ringBell, false);
constexpr KeyAction BREAK{KeyKind::breakLine, nullptr, true};

struct KeyRange {
    std::uint8_t first;
    std::uint8_t last;
    KeyAction action;
};

// The ordinary codes that do not type themselves. Every other code from 1 to 255 is typed,
// Ctrl+A, D, O, P, Q, S, V, W, X, Y and Z among them.
constexpr KeyRange CODE_KEYS[] = {
    {2, 2, edit(wordLeft, true)},                 // Ctrl+B
    {3, 3, BREAK},                                // Ctrl+C
    {5, 5, edit(deleteToEnd, true)},              // Ctrl+E
    {6, 6, edit(wordRight, true)},                // Ctrl+F
    {7, 7, BELL},                                 // Ctrl+G
    {8, 8, edit(backspace, false)},               // Backspace
    {9, 9, edit(tab, false)},                     // Tab
    {10, 10, edit(doNothing, true)},              // Ctrl+J, Ctrl+Enter
    {11, 11, edit(home, true)},                   // Ctrl+K
    {12, 12, BELL},                               // Ctrl+L
    {13, 13, {KeyKind::enter, nullptr, true}},    // Enter
    {14, 14, edit(end, true)},                    // Ctrl+N
    {18, 18, edit(toggleInsert, false)},          // Ctrl+R
    {20, 20, {KeyKind::keyRow, nullptr, false}},  // Ctrl+T
    {21, 21, edit(clearText, true)},              // Ctrl+U
    {27, 27, edit(clearText, true)},              // Esc
    {28, 28, edit(right, true)},                  // Ctrl+backslash
    {29, 29, edit(left, true)},                   // Ctrl+]
    {30, 31, BELL},                               // Ctrl+^, Ctrl+_
    {253, 253, NOTHING},
};

// The recognised scan codes with an action of their own. Every other recognised scan code
// rings the bell: Up, Down, PgUp, PgDn, Ctrl+Home, Ctrl+PgUp, Ctrl+PgDn, Ctrl+PrtSc,
// Shift+Tab, Ctrl+2, the Alt letters, the Alt row of digits, minus and equals, and the
// function keys with Shift, Ctrl or Alt.
constexpr KeyRange SCAN_KEYS[] = {
    {59, 68, NOTHING},                    // F1-F10
    {71, 71, edit(home, true)},           // Home
    {75, 75, edit(left, true)},           // Left
    {77, 77, edit(right, true)},          // Right
    {79, 79, edit(end, true)},            // End
    {82, 82, edit(toggleInsert, false)},  // Ins
    {83, 83, edit(deleteCode, false)},    // Del
    {115, 115, edit(wordLeft, true)},     // Ctrl+Left
    {116, 116, edit(wordRight, true)},    // Ctrl+Right
    {117, 117, edit(deleteToEnd, true)},  // Ctrl+End
    {133, 134, NOTHING},                  // F11, F12
};

const KeyAction& lookUp(std::span<const KeyRange> table, std::uint8_t code, const KeyAction& otherwise) {
    for (const KeyRange& row : table)
        if (code >= row.first && code <= row.last) return row.action;
    return otherwise;
}

const KeyAction& actionOf(const KeyEvent& key) {
    if (key.kind == KeyEvent::Kind::ctrlBreak) return BREAK;
    // A 101-key keyboard reports some extended keys with 224 or 240 in place of 0, so those
    // two characters cannot be typed.
    bool extended = key.code == 0 || key.code == 224 || key.code == 240;
    if (!extended) return lookUp(CODE_KEYS, key.code, TYPED);
    if (!isRecognisedScan(key.scan)) return NOTHING;
    return lookUp(SCAN_KEYS, key.scan, BELL);
}

bool applyAction(LineEditor& e, const KeyAction& action, std::uint8_t code) {
    bool accepted = action.kind == KeyKind::typed ? typeCodes(e, std::string(1, static_cast<char>(code)))
                                                  : action.step == nullptr || action.step(e);
    if (action.endsInsert) e.insertMode = false;
    return accepted;
}

// Where the line lies on the text grid. Code i of the text is in cell startColumn - 1 + i,
// counted along 80-cell stretches from column 1 of the row where the prompt ended; rows[j] is
// the text row of stretch j. Stretches are taken as the line reaches them, the way printed
// text wraps, and when that scrolls the screen the rows already taken move up with it.
struct LineDisplay {
    int startColumn;
    std::vector<int> rows;
};

LineDisplay displayAtCursor(const Machine& m) { return {m.screen.cursor.column, {m.screen.cursor.row}}; }

TextCursor cellOf(Machine& m, LineDisplay& d, std::size_t index) {
    std::size_t offset = static_cast<std::size_t>(d.startColumn - 1) + index;
    std::size_t stretch = offset / TEXT_COLUMNS;
    while (d.rows.size() <= stretch) {
        int last = d.rows.back();
        if (last < SCROLL_BOTTOM_ROW) {
            d.rows.push_back(last + 1);
            continue;
        }
        // From row 24, or from row 25 (which never scrolls itself), the next stretch is row
        // 24 after a scroll.
        scrollText(m);
        for (int& row : d.rows)
            if (row <= SCROLL_BOTTOM_ROW) --row;
        d.rows.push_back(SCROLL_BOTTOM_ROW);
    }
    return {static_cast<std::uint8_t>(d.rows[stretch]), static_cast<std::uint8_t>(offset % TEXT_COLUMNS + 1)};
}

// Writes the text again from its first code that differs from `before`, blanks the cells it
// no longer covers and puts the text cursor on the cell of the position. Every code is a
// glyph here, 7, 9, 10 and 13 included.
void showLine(Machine& m, LineDisplay& d, std::string_view before, const LineEditor& e) {
    std::size_t common = std::min(before.size(), e.text.size());
    std::size_t first = std::mismatch(before.begin(), before.begin() + common, e.text.begin()).first -
                        before.begin();
    for (std::size_t i = first; i < std::max(before.size(), e.text.size()); ++i) {
        TextCursor cell = cellOf(m, d, i);
        auto code = static_cast<std::uint8_t>(i < e.text.size() ? e.text[i] : ' ');
        drawCharacterCell(m, cell.row, cell.column, code, m.screen.foreground, false);
    }
    m.screen.cursor = cellOf(m, d, e.position);
}

// The mark on the cell of the position; drawing it a second time removes it.
void toggleMark(Machine& m, const LineEditor& e) {
    const TextCursor& c = m.screen.cursor;
    drawCharacterCell(m, c.row, c.column, e.insertMode ? MARK_INSERT : MARK_OVERWRITE, m.screen.foreground,
                      true);
}

void tellLine(Machine& m, const LineEditor& e) {
    if (m.narrator) m.narrator->lineEdited(e.text, e.position, e.insertMode);
}

// Waits for a key with the mark shown, and takes the mark away before anything changes.
KeyEvent waitWithMark(Machine& m, const LineEditor& e) {
    toggleMark(m, e);
    std::optional<KeyEvent> key;
    while (!key) key = takeKeyEvent(m, Wait::forever);
    toggleMark(m, e);
    return *key;
}

// The line typed at the keyboard, up to Enter.
std::string editLine(Machine& m, std::source_location site) {
    LineEditor e;
    LineDisplay d = displayAtCursor(m);
    showLine(m, d, "", e);
    // A key taken while gathering typed codes that turned out not to be one; it is the next
    // key to act on.
    std::optional<KeyEvent> lookahead;
    for (;;) {
        KeyEvent key = lookahead ? *std::exchange(lookahead, std::nullopt) : waitWithMark(m, e);
        const KeyAction& action = actionOf(key);
        std::string before = e.text;
        switch (action.kind) {
            case KeyKind::typed: {
                std::string group(1, static_cast<char>(key.code));
                while (group.size() < GROUP_LIMIT) {
                    std::optional<KeyEvent> more = takeKeyEvent(m, Wait::no);
                    if (!more) break;
                    if (actionOf(*more).kind != KeyKind::typed) {
                        lookahead = more;
                        break;
                    }
                    group.push_back(static_cast<char>(more->code));
                }
                // One bell for a whole group that does not fit.
                if (!typeCodes(e, group)) m.platform.bell();
                break;
            }
            case KeyKind::enter: return e.text;
            case KeyKind::breakLine:
                m.screen.cursor = cellOf(m, d, e.text.size());
                discardQueuedKeys(m);
                raiseFault(FAULT_BREAK, site);
            case KeyKind::keyRow:
                m.screen.functionKeyRow = !m.screen.functionKeyRow;
                drawFunctionKeyRow(m);
                break;
            case KeyKind::edit:
                if (!editKey(e, key)) m.platform.bell();
                break;
        }
        showLine(m, d, before, e);
        tellLine(m, e);
    }
}

// A line of a redirected standard input, up to CR, LF or CR LF, shown as if it were typed.
std::string readInputLine(Machine& m, std::source_location site) {
    LineEditor e;
    LineDisplay d = displayAtCursor(m);
    showLine(m, d, "", e);
    for (;;) {
        // Shown before every read, as a wait for a key is: the read may block, and whatever
        // came before it (the intro's page) stands meanwhile.
        m.platform.present(m.screen);
        InputByte input = m.platform.readInputByte();
        if (input.kind == InputByte::Kind::quit) endProgram();
        if (input.kind == InputByte::Kind::end) raiseFault(FAULT_INPUT_PAST_END, site);
        const std::uint8_t byte = input.value;
        bool afterReturn = std::exchange(m.inputLineEndedWithReturn, false);
        if (byte == CODE_LINE_FEED && afterReturn) continue;
        if (byte == CODE_CARRIAGE_RETURN || byte == CODE_LINE_FEED) {
            m.inputLineEndedWithReturn = byte == CODE_CARRIAGE_RETURN;
            return e.text;
        }
        std::string before = e.text;
        if (!typeCodes(e, std::string(1, static_cast<char>(byte)))) m.platform.bell();
        showLine(m, d, before, e);
        tellLine(m, e);
    }
}

}  // namespace

bool editKey(LineEditor& editor, const KeyEvent& key) { return applyAction(editor, actionOf(key), key.code); }

std::string readLine(Machine& m, std::string_view prompt, std::source_location site) {
    for (;;) {
        // Written as it is: no question mark, and not moved to a new row when it does not fit.
        writeCharacters(m, prompt);
        if (m.narrator) m.narrator->prompt(prompt);
        std::string line = m.streams.inputRedirected ? readInputLine(m, site) : editLine(m, site);
        newLine(m);
        if (std::optional<std::string> value = lineValue(line)) return *value;
        newLine(m);
        writeCharacters(m, REDO_FROM_START);
        if (m.narrator) m.narrator->lineRefused(REDO_FROM_START);
        newLine(m);
    }
}

std::optional<std::string> lineValue(std::string_view line) {
    std::size_t start = line.find_first_not_of(" \t\n");
    if (start == std::string_view::npos) return std::string();
    if (line[start] == '"') {
        std::size_t close = line.find('"', start + 1);
        // An unclosed quote runs to the end of the line.
        if (close == std::string_view::npos) return std::string(line.substr(start + 1));
        if (line.find_first_not_of(' ', close + 1) != std::string_view::npos) return std::nullopt;
        return std::string(line.substr(start + 1, close - start - 1));
    }
    std::string_view value = line.substr(start);
    if (value.find(',') != std::string_view::npos) return std::nullopt;
    // Only code 32 is trimmed at the end; a trailing tab stays in the value.
    return std::string(value.substr(0, value.find_last_not_of(' ') + 1));
}
