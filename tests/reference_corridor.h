// Where a key of the corridor leaves the player, worked out from the corridor's geometry and
// not from the game's own tables: the forward step of every heading, the turns that wrap
// around the twenty headings, and the walls at 1 and 20 that clamp a step.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "game/corridor.h"

namespace reference {

struct Step {
    int dx, dy;
};

// The twenty headings go round the corridor counter-clockwise, a left turn raising the heading:
// heading 1 faces smaller gridY, 6 smaller gridX, 11 larger gridY, 16 larger gridX. A step
// is two cells along the axis faced most squarely and 0, 1 or 2 across it, so the two steps
// either side of an axis heading lean one cell toward the next axis. Heading h + 10 faces
// the opposite way to heading h.
inline constexpr std::array<Step, 21> FORWARD = {{
    {0, 0},  // no heading 0
    // 1: smaller gridY, then leaning toward smaller gridX
    {0, -2},
    {-1, -2},
    {-1, -2},
    {-2, -1},
    {-2, -1},
    // 6: smaller gridX, then leaning toward larger gridY
    {-2, 0},
    {-2, 1},
    {-2, 1},
    {-1, 2},
    {-1, 2},
    // 11: larger gridY, then leaning toward larger gridX
    {0, 2},
    {1, 2},
    {1, 2},
    {2, 1},
    {2, 1},
    // 16: larger gridX, then leaning toward smaller gridY
    {2, 0},
    {2, -1},
    {2, -1},
    {1, -2},
    {1, -2},
}};

inline constexpr int HEADINGS = 20;
inline constexpr int WALL_LOW = 1;
inline constexpr int WALL_HIGH = 20;

// The second code of a two-character key (an arrow's scan code).
inline constexpr std::uint8_t UP = 72, DOWN = 80, LEFT = 75, RIGHT = 77;

// The state (heading 1..20, grid 1..20) after the key whose second code is `scan`; any code
// but the four arrows leaves it as it is. A step across a wall ends on the wall.
inline CorridorState corridorAfter(const CorridorState& s, std::uint8_t scan) {
    int heading = s.heading, x = s.gridX, y = s.gridY;
    const Step step = FORWARD[static_cast<std::size_t>(heading)];
    if (scan == UP) x += step.dx, y += step.dy;
    if (scan == DOWN) x -= step.dx, y -= step.dy;
    if (scan == LEFT) heading = heading == HEADINGS ? 1 : heading + 1;
    if (scan == RIGHT) heading = heading == 1 ? HEADINGS : heading - 1;
    x = std::clamp(x, WALL_LOW, WALL_HIGH);
    y = std::clamp(y, WALL_LOW, WALL_HIGH);
    return {static_cast<std::int16_t>(heading), static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

}  // namespace reference
