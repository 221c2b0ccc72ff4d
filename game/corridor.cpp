// The room view: the tables that turn heading and grid position into the corner ahead, the
// frame drawn from them, and the key loop of the room.
#include "game/corridor.h"

#include <algorithm>
#include <array>

#include "game/briefcase.h"
#include "services/graphics.h"
#include "services/keyboard.h"
#include "services/numbers.h"

namespace {

// Headings 1-5 and 11-15 sweep one set of corner positions, 6-10 and 16-20 another.
constexpr std::array<std::int16_t, 20> CORNER_X = {-20, 110, 220, 320, 480, -20, 160, 320, 430, 540,
                                                   -20, 110, 220, 320, 480, -20, 160, 320, 430, 540};

// The forward step of each heading, added by the up arrow and subtracted by the down arrow.
// Steps are 1 or 2 cells per axis and clamped at the walls, so up then down next to a wall
// does not bring the player back to where they stood.
constexpr std::array<std::int16_t, 20> STEP_X = {0, -1, -1, -2, -2, -2, -2, -2, -1, -1,
                                                 0, 1,  1,  2,  2,  2,  2,  2,  1,  1};
constexpr std::array<std::int16_t, 20> STEP_Y = {-2, -2, -2, -1, -1, 0, 1,  1,  2,  2,
                                                 2,  2,  2,  1,  1,  0, -1, -1, -2, -2};

// The distance to the wall ahead, by heading group. The groups (3|4, 8|9, 13|14, 18|19) do
// not line up with the sweeps of the corner, and the two walls of an axis are not symmetric
// (20 - gridY against gridY): both as the room has always been drawn.
std::int16_t rawHalfHeight(const CorridorState& s) {
    int h = s.heading;
    if (h >= 19 || h <= 3) return static_cast<std::int16_t>(5 * (20 - s.gridY));
    if (h <= 8) return static_cast<std::int16_t>(5 * (20 - s.gridX));
    if (h <= 13) return static_cast<std::int16_t>(5 * s.gridY);
    return static_cast<std::int16_t>(5 * s.gridX);
}

std::int16_t clampTo(std::int16_t value, std::int16_t lo, std::int16_t hi) {
    return std::clamp(value, lo, hi);
}

// The five edges of the corner, in drawing order. The right-hand ends lie at x = 641, two
// columns past the screen, and are clipped like any other line.
void drawEdges(Machine& m, const CorridorGeometry& g, int ceiling, int floor, int corner) {
    drawLine(m, g.cornerX, g.top, 0, g.top - g.leftDrop, ceiling);
    drawLine(m, 0, g.bottom + g.leftDrop, g.cornerX, g.bottom, floor);
    drawLine(m, g.cornerX, g.bottom, g.cornerX, g.top, corner);
    drawLine(m, g.cornerX, g.top, 641, g.top - g.rightDrop, ceiling);
    drawLine(m, 641, g.bottom + g.rightDrop, g.cornerX, g.bottom, floor);
}

// The frame's facts for the player who does not see it.
RoomView roomView(const CorridorState& s) {
    std::size_t i = static_cast<std::size_t>(s.heading - 1);
    return {s.heading, static_cast<int>(CORNER_X.size()), s.gridX, s.gridY, GRID_SIZE, STEP_X[i], STEP_Y[i]};
}

}  // namespace

// A heading the table does not list gives 0, the value the corner's local starts with on
// every call; no key can make such a heading.
std::int16_t vanishingPointX(std::int16_t heading) {
    if (heading < 1 || heading > 20) return 0;
    return CORNER_X[static_cast<std::size_t>(heading - 1)];
}

CorridorGeometry corridorGeometry(const CorridorState& state) {
    CorridorGeometry g;
    g.cornerX = vanishingPointX(state.heading);
    g.halfHeight = clampTo(rawHalfHeight(state), 20, 200);
    g.top = static_cast<std::int16_t>(175 - g.halfHeight);
    g.bottom = static_cast<std::int16_t>(175 + g.halfHeight);
    // The quotient by 7 rounded toward minus infinity, formed with the real conversions.
    g.slope = roundToInteger(floorValue(integerToReal(static_cast<std::int16_t>(g.cornerX - 320)) / 7));
    g.leftDrop = static_cast<std::int16_t>(50 - g.slope);
    g.rightDrop = static_cast<std::int16_t>(50 + g.slope);
    return g;
}

void drawCorridorFrame(Machine& m, const CorridorState& state) {
    clearScreen(m);
    setColors(m, 15, 14);
    CorridorGeometry g = corridorGeometry(state);
    // A fill stops only at its own attribute, so the edges are drawn first in the ceiling's
    // and the floor's attributes to hold the fills, and again in white afterwards.
    drawEdges(m, g, CEILING_ATTRIBUTE, FLOOR_ATTRIBUTE, OUTLINE_ATTRIBUTE);
    // A corner off the screen (x = -20) seeds its first fills off the screen too; they paint
    // nothing, and the fills from the middle column do the work.
    bool cornerOffScreen = g.cornerX > 640 || g.cornerX < 1;
    floodFill(m, g.cornerX, g.top - 5, CEILING_ATTRIBUTE);
    if (cornerOffScreen) floodFill(m, 320, g.top - 5, CEILING_ATTRIBUTE);
    floodFill(m, g.cornerX, g.bottom + 5, FLOOR_ATTRIBUTE);
    if (cornerOffScreen) floodFill(m, 320, g.bottom + 5, FLOOR_ATTRIBUTE);
    drawEdges(m, g, OUTLINE_ATTRIBUTE, OUTLINE_ATTRIBUTE, OUTLINE_ATTRIBUTE);
}

CorridorState moveInCorridor(CorridorState s, std::uint8_t secondCode) {
    std::size_t i = static_cast<std::size_t>(s.heading - 1);
    switch (secondCode) {
        case 'H':
            s.gridX = static_cast<std::int16_t>(s.gridX + STEP_X[i]);
            s.gridY = static_cast<std::int16_t>(s.gridY + STEP_Y[i]);
            break;
        case 'P':
            s.gridX = static_cast<std::int16_t>(s.gridX - STEP_X[i]);
            s.gridY = static_cast<std::int16_t>(s.gridY - STEP_Y[i]);
            break;
        // Turning left raises the heading: the corner then moves right across the screen.
        case 'K': ++s.heading; break;
        case 'M': --s.heading; break;
        default: break;
    }
    if (s.heading <= 0) s.heading = 20;
    if (s.heading >= 21) s.heading = 1;
    // Moves are clamped to the grid, never refused.
    s.gridY = clampTo(s.gridY, 1, GRID_SIZE);
    s.gridX = clampTo(s.gridX, 1, GRID_SIZE);
    return s;
}

void runCorridor(Machine& m, const Inventory& inventory) {
    CorridorState state;
    setGraphicsMode(m);
    for (;;) {
        drawCorridorFrame(m, state);
        if (m.narrator) m.narrator->room(roomView(state));
        KeyString key = waitForKey(m);
        if (stringsEqual(lowerCase(key), KeyString("x"))) endProgram();
        if (stringsEqual(lowerCase(key), KeyString("b"))) runBriefcase(m, inventory);
        KeyString second = secondCharacter(key);
        // Only the two-character keys leave a character here, so typed h, p, k, m do nothing.
        if (!second.empty()) state = moveInCorridor(state, second[0]);
    }
}
