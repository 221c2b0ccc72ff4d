// The window module's entry: the window back end behind the one name the module exports
// (everything else in it is hidden).
#include "platform/window/window_module.h"

extern "C" __attribute__((visibility("default"))) Platform* vornham_open_window_platform(
    const WindowOptions& options, std::string& error) {
    return openWindowPlatform(options, error).release();
}
