// Random key sequences through readLine, between random calls of the text services. A plain
// model of the editor (reference_line_editor.h) says what every key does; whenever the editor
// waits for a key the whole screen is checked: the line's cells show the model's text from
// the cell where the prompt ended, cells it no longer covers are blank, the mark sits on the
// cell of the position, and nothing else has changed. Bells, the function-key row, the value
// returned and the break are checked against the model too.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/contract/font.h"
#include "platform/headless/headless_platform.h"
#include "reference_line_editor.h"
#include "reference_text.h"
#include "services/faults.h"
#include "services/graphics.h"
#include "services/line_input.h"
#include "services/printing.h"
#include "test_platforms.h"

namespace {

[[noreturn]] void wrong(const char* what) {
    std::fprintf(stderr, "line input: %s\n", what);
    std::abort();
}

using Batch = std::vector<KeyEvent>;

// ---- The model's expectations ------------------------------------------------------------

// The editor as it stands when it waits for a key.
struct Expected {
    reference::Editor editor;
    bool keyRow = false;
    int bells = 0;               // since the session began
    bool startsEdit = false;     // the first wait of a line (after the prompt)
    std::size_t farthest = 0;    // the highest cell index the line has touched in this edit
    std::size_t longest = 0;     // the longest the text has been in this edit
    bool keyRowChanged = false;  // Ctrl+T was pressed in this edit
};

// One readLine call: the waits, then either the value returned or the break.
struct Session {
    std::vector<Expected> waits;
    std::optional<std::string> value;
    reference::Editor last;  // the editor at Enter or at the break
    std::size_t farthest = 0;
    int bells = 0;
};

int bellsIn(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\7')); }

// Plays the keys on the model as the editor takes them: one wait per key it acts on, except
// that typed codes already queued behind a typed key (in the same batch) join its group, up
// to 16, and a key that ends a group is acted on next without a wait.
class SessionModel {
public:
    SessionModel(const std::string& prompt, const std::vector<Batch>& batches, bool keyRow)
        : prompt_(prompt), batches_(batches) {
        now_.keyRow = keyRow;
        now_.bells = bellsIn(prompt);
        now_.startsEdit = true;
    }

    Session run() {
        for (;;) {
            const KeyEvent k = take();
            reference::Editor& e = now_.editor;
            switch (reference::roleOf(k)) {
                case reference::KeyRole::typed: now_.bells += reference::type(e, group(k)); break;
                case reference::KeyRole::enter:
                    e.insertMode = false;
                    if ((session_.value = reference::lineValue(e.text))) return finish(now_.farthest);
                    redo();
                    continue;
                case reference::KeyRole::breakLine:
                    e.insertMode = false;
                    return finish(std::max(now_.farthest, e.text.size()));
                case reference::KeyRole::keyRow:
                    now_.keyRow = !now_.keyRow;
                    now_.keyRowChanged = true;
                    break;
                case reference::KeyRole::edit: now_.bells += reference::edit(e, k); break;
            }
            now_.farthest = std::max({now_.farthest, e.position, e.text.empty() ? 0 : e.text.size() - 1});
            now_.longest = std::max(now_.longest, e.text.size());
        }
    }

private:
    // The key ending the last group, or else a wait and the next key.
    KeyEvent take() {
        if (lookahead_) return *std::exchange(lookahead_, std::nullopt);
        session_.waits.push_back(now_);
        now_.startsEdit = false;
        while (next_ == batches_[batch_].size()) ++batch_, next_ = 0;
        return batches_[batch_][next_++];
    }

    // The typed codes already queued behind the first, with it.
    std::string group(const KeyEvent& first) {
        std::string codes(1, static_cast<char>(first.code));
        while (codes.size() < reference::GROUP_MAX && next_ < batches_[batch_].size()) {
            const KeyEvent k = batches_[batch_][next_++];
            if (reference::roleOf(k) != reference::KeyRole::typed) {
                lookahead_ = k;
                break;
            }
            codes.push_back(static_cast<char>(k.code));
        }
        return codes;
    }

    // A refused line: "Redo from start", the prompt again, and a new line.
    void redo() {
        now_.bells += bellsIn(prompt_);
        now_.editor = {};
        now_.startsEdit = true;
        now_.farthest = now_.longest = 0;
        now_.keyRowChanged = false;
    }

    Session finish(std::size_t farthest) {
        session_.last = now_.editor;
        session_.farthest = farthest;
        session_.bells = now_.bells;
        return session_;
    }

    const std::string& prompt_;
    const std::vector<Batch>& batches_;
    std::size_t batch_ = 0, next_ = 0;
    std::optional<KeyEvent> lookahead_;
    Expected now_;
    Session session_;
};

// ---- Drawing what the screen should show -----------------------------------------------

void drawKeyRow(Screen& s, bool on, Attribute a) {
    for (int column = 1; column <= TEXT_COLUMNS; ++column) {
        const int label = (column - 1) / 8 + 1;
        const std::string digits = std::to_string(label);
        const int at = (column - 1) % 8;
        const char code = at < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(at)] : ' ';
        reference::drawCell(s, TEXT_ROWS, column, on ? static_cast<std::uint8_t>(code) : ' ', a, false);
    }
}

std::uint8_t markOf(bool insertMode) { return insertMode ? 220 : 219; }

// Where the line lies: index i is in cell startColumn - 1 + i counted along the rows from
// startRow, moved up by the rows the line has scrolled.
struct Place {
    int startRow = 1;
    int startColumn = 1;

    int scrolls(std::size_t farthest) const {
        const int lastRow = startRow +
                            static_cast<int>((static_cast<std::size_t>(startColumn) - 1 + farthest) / 80);
        return std::max(0, lastRow - SCROLL_BOTTOM_ROW);
    }
    TextCursor cell(std::size_t i, std::size_t farthest) const {
        const std::size_t offset = static_cast<std::size_t>(startColumn) - 1 + i;
        const int row = startRow + static_cast<int>(offset / 80) - scrolls(farthest);
        return {static_cast<std::uint8_t>(std::max(row, 0)), static_cast<std::uint8_t>(offset % 80 + 1)};
    }
};

// ---- The keyboard and the checks at each wait ---------------------------------------------

class EditorWatch final : public ForwardingPlatform {
public:
    explicit EditorWatch(Platform& inner) : ForwardingPlatform(inner) {}

    void watch(Machine& m) { m_ = &m; }

    void begin(std::vector<Batch> batches, const Session& session) {
        batches_ = std::move(batches);
        session_ = &session;
        batch_ = 0, next_ = 0, waits_ = 0;
        bellsAtStart_ = bells_;
    }

    std::optional<KeyEvent> nextKey(Wait wait) override {
        if (wait == Wait::no) {
            if (batch_ < batches_.size() && next_ < batches_[batch_].size()) return batches_[batch_][next_++];
            return std::nullopt;
        }
        check();
        while (batch_ < batches_.size() && next_ == batches_[batch_].size()) ++batch_, next_ = 0;
        if (batch_ == batches_.size()) wrong("the editor waits for more keys than it was given");
        return batches_[batch_][next_++];
    }

    void bell() override { ++bells_; }
    void pause(int) override {}

    std::size_t waits() const { return waits_; }
    int bells() const { return bells_ - bellsAtStart_; }
    int bellsRung() const { return bells_; }
    bool batchUsedUp() const { return batch_ >= batches_.size() || next_ == batches_[batch_].size(); }
    const Place& place() const { return place_; }
    bool placeChecked() const { return checked_; }

private:
    void check() {
        if (waits_ >= session_->waits.size()) wrong("the editor waits more often than the model");
        const Expected& x = session_->waits[waits_++];
        const Screen& s = m_->screen;
        if (s.functionKeyRow != x.keyRow) wrong("function-key row flag");
        if (bells() != x.bells) wrong("bells");
        if (x.startsEdit) startEdit(x);
        if (!checked_) return;
        if (!(s.cursor == place_.cell(x.editor.position, x.farthest)))
            wrong("cursor is not on the cell of the position");
        Screen* shown = shown_.get();
        *shown = *base_;
        for (int i = 0; i < place_.scrolls(x.farthest); ++i) reference::scrollUp(*shown);
        if (x.keyRowChanged) drawKeyRow(*shown, x.keyRow, s.foreground);
        for (std::size_t i = 0; i <= x.farthest; ++i) {
            const TextCursor c = place_.cell(i, x.farthest);
            if (c.row < 1) continue;
            if (i < x.editor.text.size())
                reference::drawCell(*shown, c.row, c.column, static_cast<std::uint8_t>(x.editor.text[i]),
                                    s.foreground, false);
            else if (i < x.longest) reference::drawCell(*shown, c.row, c.column, ' ', s.foreground, false);
        }
        const TextCursor c = place_.cell(x.editor.position, x.farthest);
        reference::drawCell(*shown, c.row, c.column, markOf(x.editor.insertMode), s.foreground, true);
        if (shown->raster != s.raster) wrong("the screen does not show the line");
    }

    // The line starts where the cursor stands at its first wait; the screen then, without the
    // mark, is what every later check starts from. A line that starts on row 25, below the
    // scrolling rows, is not followed on the screen.
    void startEdit(const Expected& x) {
        const TextCursor c = m_->screen.cursor;
        if (c.column < 1 || c.column > TEXT_COLUMNS || c.row < 1 || c.row > TEXT_ROWS)
            wrong("line starts off the grid");
        place_ = {c.row, c.column};
        checked_ = c.row <= SCROLL_BOTTOM_ROW;
        *base_ = m_->screen;
        reference::drawCell(*base_, c.row, c.column, markOf(x.editor.insertMode), m_->screen.foreground,
                            true);
    }

    Machine* m_ = nullptr;
    std::vector<Batch> batches_;
    const Session* session_ = nullptr;
    std::size_t batch_ = 0, next_ = 0, waits_ = 0;
    int bells_ = 0, bellsAtStart_ = 0;
    Place place_;
    bool checked_ = false;
    std::unique_ptr<Screen> base_ = std::make_unique<Screen>();
    // What the screen should show, drawn afresh at every wait.
    std::unique_ptr<Screen> shown_ = std::make_unique<Screen>();
};

// ---- Input --------------------------------------------------------------------------------

constexpr std::uint8_t INTERESTING_SCANS[] = {71,  72,  73,  75,  77,  79, 80,  81,  82,  83, 115, 116,
                                              117, 118, 119, 132, 59,  68, 133, 134, 3,   15, 16,  30,
                                              44,  84,  114, 120, 135, 1,  69,  76,  141, 200};

// One key, or nothing when the input says the batch (or, with `done`, the session) ends.
std::optional<KeyEvent> key(FuzzedDataProvider& in, bool& done) {
    const int pick = in.ConsumeIntegral<std::uint8_t>();
    if (pick < 100) return KeyEvent::character(in.ConsumeIntegralInRange<std::uint8_t>(32, 126));
    if (pick < 140) return KeyEvent::character(in.ConsumeIntegralInRange<std::uint8_t>(1, 31));
    if (pick < 180) return KeyEvent::extended(in.PickValueInArray(INTERESTING_SCANS));
    if (pick < 190) return KeyEvent::extended(in.ConsumeIntegral<std::uint8_t>());
    if (pick < 195)
        return KeyEvent{KeyEvent::Kind::key, in.ConsumeBool() ? std::uint8_t{224} : std::uint8_t{240},
                        in.PickValueInArray(INTERESTING_SCANS)};
    if (pick < 210) return KeyEvent::character(in.ConsumeIntegralInRange<std::uint8_t>(128, 255));
    if (pick < 215) return KeyEvent::character(253);
    if (pick == 215) return KeyEvent::breakKey();
    if (pick < 225) return KeyEvent::character(13);
    done = pick >= 250;
    return std::nullopt;
}

// The keys of one readLine, then Esc and Enter so that the line always ends with a value.
std::vector<Batch> batches(FuzzedDataProvider& in) {
    std::vector<Batch> out(1);
    bool done = false;
    for (int n = 0; n < 300 && !done && in.remaining_bytes() > 0; ++n) {
        if (auto k = key(in, done)) out.back().push_back(*k);
        else if (!out.back().empty()) out.emplace_back();
    }
    out.push_back({KeyEvent::character(27), KeyEvent::character(13)});
    std::erase_if(out, [](const Batch& b) { return b.empty(); });
    return out;
}

// A few calls of the text services, each checked against the reference of text output: the
// whole screen, the cursor and the bells, and a fault only where the call must refuse.
// False when one ended the run (as it should have).
bool textServices(FuzzedDataProvider& in, Machine& m, const EditorWatch& keys) {
    const int calls = in.ConsumeIntegralInRange<int>(0, 4);
    const auto expected = std::make_unique<Screen>(m.screen);
    reference::TextScreen text{*expected};
    const int bellsBefore = keys.bellsRung();
    for (int n = 0; n < calls; ++n) {
        const int what = in.ConsumeIntegralInRange<int>(0, 5);
        // Only a cell off the grid (or on row 25 under the function-key row) and a code
        // outside 0..255 are refused.
        bool refused = false;
        try {
            switch (what) {
                case 0: {
                    const int row = in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(0, 26)
                                                     : in.ConsumeIntegral<std::int16_t>();
                    const int column = in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(0, 81)
                                                        : in.ConsumeIntegral<std::int16_t>();
                    refused = row < 1 || row > 25 || column < 1 || column > 80 ||
                              (row == 25 && m.screen.functionKeyRow);
                    locateCursor(m, row, column);
                    if (refused) wrong("locateCursor accepted a cell it must refuse");
                    expected->cursor = {static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column)};
                    break;
                }
                case 1: {
                    const std::string item = in.ConsumeRandomLengthString(120);
                    const bool endLine = in.ConsumeBool();
                    printText(m, item, endLine);
                    text.item(item, endLine);
                    break;
                }
                case 2: {
                    const std::string codes = in.ConsumeRandomLengthString(120);
                    writeCharacters(m, codes);
                    text.write(codes);
                    break;
                }
                case 3: {
                    const auto value = in.ConsumeIntegral<std::int16_t>();
                    printInteger(m, value);
                    text.item(reference::printedForm(value), false);
                    break;
                }
                case 4: newLine(m), text.newLine(); break;
                default: {
                    const int code = in.ConsumeIntegralInRange<int>(-300, 300);
                    refused = code < 0 || code > 255;
                    const std::string s = characterString(code);
                    if (refused || s.size() != 1 || static_cast<std::uint8_t>(s[0]) != code)
                        wrong("characterString");
                }
            }
        } catch (const ProgramEnd& end) {
            if (end.fault != FAULT_ILLEGAL_FUNCTION_CALL || !refused) wrong("text service fault");
            if (!(m.screen.cursor == expected->cursor)) wrong("a refused cell moved the cursor");
            return false;
        }
        if (!(m.screen.cursor == expected->cursor)) wrong("text cursor differs from the reference");
        if (m.screen.raster != expected->raster) wrong("text on the screen differs from the reference");
        if (keys.bellsRung() - bellsBefore != text.bells) wrong("bells of printed text");
    }
    return true;
}

// One readLine against its session; false when the run ended (the break).
bool readOneLine(FuzzedDataProvider& in, Machine& m, EditorWatch& keys) {
    const std::string prompt = in.ConsumeRandomLengthString(40);
    std::vector<Batch> given = batches(in);
    const Session session = SessionModel(prompt, given, m.screen.functionKeyRow).run();
    keys.begin(std::move(given), session);
    std::string value;
    try {
        value = readLine(m, prompt);
    } catch (const ProgramEnd& end) {
        if (end.fault != FAULT_BREAK || session.value) wrong("readLine ended the run unexpectedly");
        if (keys.waits() != session.waits.size()) wrong("break after a different number of waits");
        if (!keys.batchUsedUp()) wrong("keys still queued at the break were not discarded");
        if (keys.placeChecked() &&
            !(m.screen.cursor == keys.place().cell(session.last.text.size(), session.farthest)))
            wrong("cursor is not after the text at the break");
        return false;
    }
    if (!session.value) wrong("readLine returned where the model breaks");
    if (value != *session.value) wrong("value of the line");
    if (value.size() > reference::LONGEST_LINE) wrong("value longer than a line");
    if (keys.waits() != session.waits.size()) wrong("returned after a different number of waits");
    if (keys.bells() != session.bells) wrong("bells up to Enter");
    if (keys.placeChecked()) {
        const TextCursor at = keys.place().cell(session.last.position, session.farthest);
        const TextCursor after{static_cast<std::uint8_t>(std::min<int>(at.row + 1, SCROLL_BOTTOM_ROW)), 1};
        if (!(m.screen.cursor == after)) wrong("cursor after readLine");
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    HeadlessPlatform headless{HeadlessOptions{}};
    EditorWatch keys(headless);
    Machine m(keys);
    keys.watch(m);
    setGraphicsMode(m);
    setColors(m, in.ConsumeIntegralInRange<int>(0, 15), 0);
    for (int lines = 0; lines < 8 && in.remaining_bytes() > 0; ++lines) {
        if (!textServices(in, m, keys)) break;
        if (!readOneLine(in, m, keys)) break;
    }
    return 0;
}
