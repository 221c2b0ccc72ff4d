// The graphics mode, clearing and colours of the Screen, and the attribute rule shared by
// the drawing operations.
#include "services/graphics.h"

#include <algorithm>

#include "services/faults.h"
#include "services/printing.h"

void setGraphicsMode(Machine& m) {
    Screen& s = m.screen;
    if (s.modeActive) return;
    s.raster.fill(0);
    s.foreground = 15;
    s.cursor = {1, 1};
    s.graphicsPoint = {320, 175};
    if (s.functionKeyRow) drawFunctionKeyRow(m);
    s.palette = DEFAULT_PALETTE;
    s.borderColor = 0;
    s.modeActive = true;
}

void clearScreen(Machine& m) {
    Screen& s = m.screen;
    s.raster.fill(0);
    if (s.functionKeyRow) drawFunctionKeyRow(m);
    s.graphicsPoint = {320, 175};
    s.cursor = {1, 1};
}

void setColors(Machine& m, int foreground, int background, std::source_location site) {
    if (foreground < 0 || foreground > 15) raiseFault(FAULT_ILLEGAL_FUNCTION_CALL, site);
    if (background < 0 || background > 63) raiseFault(FAULT_ILLEGAL_FUNCTION_CALL, site);
    m.screen.palette[0] = static_cast<EgaColor>(background);
    m.screen.foreground = static_cast<Attribute>(foreground);
}

Attribute reduceAttribute(const Screen& screen, int attribute) {
    if (attribute == -1) return screen.foreground;
    int low = attribute & 0xFF;
    return static_cast<Attribute>(std::min(low, 15));
}
