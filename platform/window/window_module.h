// The one entry the window module (vornham-window.so) exports: the program loads the module
// only when it opens a window, so that a headless run never maps SDL or the window and sound
// systems, and finds this function in it by name.
#pragma once

#include <string>

#include "platform/contract/platform.h"
#include "platform/window/window_platform.h"

inline constexpr const char* WINDOW_MODULE_ENTRY = "vornham_open_window_platform";

// openWindowPlatform under a name without C++ mangling: the window back end, which the caller
// owns and deletes, or nullptr with a one-line reason in `error`.
using WindowModuleEntry = Platform*(const WindowOptions& options, std::string& error);
extern "C" WindowModuleEntry vornham_open_window_platform;
