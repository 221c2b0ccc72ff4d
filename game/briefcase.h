// The briefcase: the drawn case, the item row with its cursor, the selection keys, and each
// item's count line and picture.
#pragma once

#include <cstdint>

#include "game/flow.h"
#include "services/machine.h"

// Runs the screen until Space is pressed with Exit selected.
void runBriefcase(Machine& m, const Inventory& inventory);

// One pass without the key wait: case, title, cursor, item row and item display.
void drawBriefcase(Machine& m, const Inventory& inventory, std::int16_t selection);

// The count line and picture of item 1..9 (nothing for 7, 8, 9).
void drawItemDisplay(Machine& m, const Inventory& inventory, std::int16_t selection);
