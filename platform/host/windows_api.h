// The Windows API for the files of this back end, without the one macro of windows.h that
// clashes with a name of the game's screen: DEFAULT_PALETTE, a GDI stock object this program
// does not use.
#pragma once

#include <windows.h>

#undef DEFAULT_PALETTE
