// Standard output for the fault reports, the break message and the key prompt: drawn on the
// game screen at the text cursor when standard output is the console, else written to the
// stream byte by byte.
#pragma once

#include <string_view>

#include "services/machine.h"

// On the screen a carriage return goes to column 1 and a line feed to the next row; a line
// feed on row 24 or 25 scrolls rows 1-24 and leaves the cursor on row 24. Characters are drawn
// in the foreground attribute and wrap after column 80.
void consoleWrite(Machine& m, std::string_view text);
