// The room view: the player's heading and grid position, the perspective drawing of the room
// corner ahead, and the key loop that turns, walks, opens the briefcase and ends the game.
#pragma once

#include <cstdint>

#include "game/flow.h"
#include "services/machine.h"

inline constexpr std::int16_t GRID_SIZE = 20;
inline constexpr int CEILING_ATTRIBUTE = 9;
inline constexpr int FLOOR_ATTRIBUTE = 10;
inline constexpr int OUTLINE_ATTRIBUTE = 15;

struct CorridorState {
    std::int16_t heading = 1;  // 1..20
    std::int16_t gridX = 10;   // 1..20
    std::int16_t gridY = 10;   // 1..20
    friend bool operator==(const CorridorState&, const CorridorState&) = default;
};

// The values one frame is drawn from.
struct CorridorGeometry {
    std::int16_t cornerX = 0;
    std::int16_t halfHeight = 0;
    std::int16_t top = 0;
    std::int16_t bottom = 0;
    std::int16_t slope = 0;
    std::int16_t leftDrop = 0;
    std::int16_t rightDrop = 0;
};

// The x of the corner line for heading 1..20; 0 for any other heading.
std::int16_t vanishingPointX(std::int16_t heading);
CorridorGeometry corridorGeometry(const CorridorState& state);

// Clears the screen and draws one complete frame; the state is only read.
void drawCorridorFrame(Machine& m, const CorridorState& state);

// The state after one key of the room view (after the briefcase, if b opened it).
CorridorState moveInCorridor(CorridorState state, std::uint8_t secondCode);

// The room view's loop; ends the game from inside on x (or as any wait for a key may end it).
// Never returns.
[[noreturn]] void runCorridor(Machine& m, const Inventory& inventory);
