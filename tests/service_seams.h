// Pieces of the services that only the tests call, to check a step on its own that the
// services otherwise take inside a larger one. Defined in services/; declared here so that the
// services' own headers list only what the game uses.
#pragma once

#include <vector>

#include "services/screen.h"

// The pixels of a segment whose ends lie on the screen, in drawing order from the end with
// the smaller x. A row (or column) step is taken a quarter pixel early. (services/graphics.cpp)
std::vector<Point> rasterizeSegment(Point a, Point b);
