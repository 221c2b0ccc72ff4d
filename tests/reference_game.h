// What a whole run of the game should come to, followed key by key for the tests and fuzz
// targets that drive it: the intro's line (through the editor model), the corridor's position and
// heading, the briefcase's selection, and how the run ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/corridor.h"
#include "reference_corridor.h"
#include "reference_line_editor.h"
#include "services/faults.h"

namespace reference {

struct Game {
    enum class Stage { intro, corridor, briefcase, ended };
    Stage stage = Stage::intro;
    Editor line;
    CorridorState corridor;
    int selection = 1;
    bool keyRow = false;  // Ctrl+T at the prompt: the labels on row 25 for the rest of the run
    std::uint16_t fault = 0;

    // A key as the corridor and the briefcase poll it: the one or two codes it delivers, or
    // nothing for the keys a poll drops (code 253, unrecognised scan codes, Ctrl+Break).
    struct Polled {
        std::uint8_t code = 0;
        std::optional<std::uint8_t> scan;
    };
    static std::optional<Polled> polled(const KeyEvent& k) {
        if (k.kind != KeyEvent::Kind::key) return std::nullopt;
        if (isExtended(k)) {
            if (!isRecognised(k.scan)) return std::nullopt;
            return Polled{0, k.scan};
        }
        if (k.code == 253) return std::nullopt;
        return Polled{k.code, std::nullopt};
    }

    // A key typed at the intro prompt, one at a time (nothing else is queued behind it).
    void introKey(const KeyEvent& k) {
        switch (roleOf(k)) {
            case KeyRole::typed: type(line, std::string(1, static_cast<char>(k.code))); break;
            case KeyRole::enter:
                if (lineValue(line.text)) stage = Stage::corridor;
                line = {};
                break;
            case KeyRole::breakLine: stage = Stage::ended, fault = FAULT_BREAK; break;
            case KeyRole::keyRow: keyRow = !keyRow; break;
            case KeyRole::edit: edit(line, k); break;
        }
    }

    // A key the corridor or the briefcase takes, as one or two codes.
    void playKey(const Polled& p) {
        const bool single = !p.scan;
        const auto is = [&](char c) { return single && (p.code == c || p.code == c - 32); };
        if (stage == Stage::corridor) {
            if (is('x')) stage = Stage::ended;
            else if (is('b')) stage = Stage::briefcase, selection = 1;
            else if (p.scan) corridor = corridorAfter(corridor, *p.scan);
            return;
        }
        if (single && p.code == ' ' && selection == 9) {
            stage = Stage::corridor;
            return;
        }
        if (p.scan == 77) selection = selection == 9 ? 1 : selection + 1;
        if (p.scan == 75) selection = selection == 1 ? 9 : selection - 1;
    }

    void key(const KeyEvent& k) {
        if (stage == Stage::intro) return introKey(k);
        if (stage == Stage::ended) return;
        if (auto p = polled(k)) playKey(*p);
    }
};

}  // namespace reference
