// The program's spine: start-up, the game, the intro page, and the end sequence shared by the
// normal end, the fault reports and the break.
#include "game/flow.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "game/corridor.h"
#include "services/console.h"
#include "services/graphics.h"
#include "services/keyboard.h"
#include "services/line_input.h"
#include "services/printing.h"

namespace {

// Padded to eight, as module names are: the report reads "module TEST     at address" with
// five spaces. The address stands for the call that raised the fault (faultAddress).
constexpr std::string_view MODULE_NAME = "TEST    ";
constexpr std::string_view LINE_END = "\r\n";

constexpr std::array<std::string_view, 22> INTRO_ROWS = {
    "",
    "",
    "UPDATE DEMO VERSION",
    "ZEBULAR PRESENTS....",
    "A ZEBULAR PRESENTATION...",
    "BY VELTRIX SOFTWARE",
    "",
    "DEMO VERSION, POSSIBLE COLLECTORS ITEM, WILL BE REMOVED SOON",
    "",
    "THIS IS ONLY TO DEMONSTRATE THE FUTURE FOR VELTRIX SOFTWARE",
    "I STAYED UP LATE LAST NIGHT TO BRING YOU THE FIRST",
    "DEMONSTRATION OF TRUELY 3D IMAGING BY THIS COMPANY.",
    "EVENTUALLY THIS GAME WILL SIMULATE VORNHAM-HIGH LIFE",
    "EXACTLY. DRUGS, SEX, VIOLENCE, AND MOST OF ALL,",
    "ACTUAL 3D WALKING FROM CLASS TO CLASS!!!!!!",
    "",
    "USE THE LEFT AND RIGHT ARROW KEYS TO TURN AROUND...",
    "",
    "I THINK YOU'LL LIKE THE BRIEFCASE...",
    "",
    "x------exit              b------inventory",
    "",
};

constexpr std::string_view BREAK_MESSAGE = "*Break*";
constexpr std::string_view KEY_PROMPT = "Hit any key to return to system";

// The report's one line: the message, the module and the address of the call.
std::string reportLine(const ProgramEnd& end) {
    FaultAddress at = faultAddress(end.site);
    char address[10];
    std::snprintf(address, sizeof address, "%04X:%04X", at.segment, at.offset);
    return std::string(faultMessage(end.fault)) + " in " + "module " + std::string(MODULE_NAME) +
           " at address " + address;
}

void writeReport(Machine& m, std::string_view report) {
    consoleWrite(m, LINE_END);
    consoleWrite(m, report);
    consoleWrite(m, LINE_END);
}

// Keys typed before the prompt never dismiss it: they are discarded after a short pause, and
// only a key pressed afterwards ends the wait. The key is not echoed.
void keyPrompt(Machine& m) {
    consoleWrite(m, LINE_END);
    consoleWrite(m, KEY_PROMPT);
    m.platform.pause(100);
    discardQueuedKeys(m);
    std::optional<KeyEvent> key;
    while (!key) key = takeKeyEvent(m, Wait::forever);
    consoleWrite(m, LINE_END);
}

void endSequence(Machine& m, const ProgramEnd& end) {
    m.faultNumber = end.fault;
    std::string message;
    if (end.fault == FAULT_BREAK) {
        message = BREAK_MESSAGE;
        consoleWrite(m, message);
    } else if (end.fault != 0) {
        message = reportLine(end);
        writeReport(m, message);
    }
    bool console = !m.streams.inputRedirected && !m.streams.outputRedirected;
    bool prompts = m.faultNumber != 0 && console;
    if (m.narrator) m.narrator->ended({end.fault, message, prompts ? KEY_PROMPT : std::string_view()});
    if (!prompts) return;
    try {
        keyPrompt(m);
    } catch (const ProgramEnd&) {
        // The host quit while the prompt waited: the run is over all the same.
    }
}

}  // namespace

void runToEnd(Machine& m, const std::function<void(Machine&)>& body) {
    m.streams = m.platform.streams();
    try {
        body(m);
        endProgram();
    } catch (const ProgramEnd& end) {
        endSequence(m, end);
    }
}

void startProgram(Machine& m) { runToEnd(m, runGame); }

void runGame(Machine& m) {
    setGraphicsMode(m);
    clearScreen(m);
    Inventory inventory;
    inventory.heroinFixes = 5;
    inventory.speedLines = 5;
    inventory.cokeLines = 5;
    inventory.acidHits = 50;
    inventory.potJoints = 10;
    inventory.cigarettes = 20;
    showIntro(m);
    runCorridor(m, inventory);
}

void showIntro(Machine& m) {
    setGraphicsMode(m);
    clearScreen(m);
    // No colours are set: the page is drawn in attribute 15 on the mode's own black.
    for (std::string_view row : INTRO_ROWS) printText(m, row, true);
    if (m.narrator) m.narrator->page(INTRO_ROWS);
    // Whatever is typed is discarded; a line the reader refuses (one with a comma) is asked
    // for again with "Redo from start".
    readLine(m, "PRESS ENTER CONTINUE...");
}
