// The program's spine: start-up, the game (intro, then the room view), and every ending.
#pragma once

#include <cstdint>
#include <functional>

#include "services/faults.h"
#include "services/machine.h"

// The item counters, set once at the start of the game and only read afterwards.
struct Inventory {
    std::int16_t heroinFixes = 0;
    std::int16_t speedLines = 0;
    std::int16_t cokeLines = 0;
    std::int16_t acidHits = 0;
    std::int16_t potJoints = 0;
    std::int16_t cigarettes = 0;
};

// Notes the streams, runs the game until it ends (x, end of redirected input, a fault, a
// break, the host quitting) and runs the end sequence. Every end of the game is a normal end
// of the program; m.faultNumber tells which it was.
void startProgram(Machine& m);

// What startProgram does around the game, for any body: notes the streams, runs `body` until
// it ends the run, and runs the end sequence (the report, "*Break*", the key prompt).
void runToEnd(Machine& m, const std::function<void(Machine&)>& body);

// Enters the graphics mode, sets the Inventory, shows the intro, runs the room view. Does not
// return.
[[noreturn]] void runGame(Machine& m);

// The intro page: 22 rows of text, then the Enter prompt.
void showIntro(Machine& m);
