// Opening the window back end for the program: from the window module when the build makes
// one (so that only a window run loads SDL and the window system), else linked in.
#pragma once

#include <memory>
#include <string>

#include "platform/contract/platform.h"
#include "platform/window/window_platform.h"

// The window back end, or nullptr with a one-line reason in `error`: no display, or a window
// module that is missing or does not load.
std::unique_ptr<Platform> openWindow(const WindowOptions& options, std::string& error);
