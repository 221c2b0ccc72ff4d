// Opening the window back end: the module is looked for beside the program (the build tree)
// and then in the program's library folder (installed), both found from where the program
// itself is (/proc/self/exe), never from the current folder or the library search path.
#include "app/native/open_window.h"

#if VORNHAM_WINDOW_MODULE

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "platform/window/window_module.h"

namespace {

namespace fs = std::filesystem;

// The module's entry, or nullptr with the reason in `error`. The module stays loaded until the
// process ends: the back end's code lives in it.
WindowModuleEntry* loadWindowModule(std::string& error) {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        error = "cannot find the window module: the program's own path is unknown (" + ec.message() + ")";
        return nullptr;
    }
    const fs::path beside = program.parent_path() / VORNHAM_WINDOW_MODULE_FILE;
    const fs::path installed =
        (program.parent_path() / VORNHAM_WINDOW_MODULE_FOLDER / VORNHAM_WINDOW_MODULE_FILE)
            .lexically_normal();
    fs::path module;
    for (const fs::path& candidate : {beside, installed})
        if (module.empty() && fs::exists(candidate, ec)) module = candidate;
    if (module.empty()) {
        error = "no window module (neither " + beside.string() + " nor " + installed.string() + ")";
        return nullptr;
    }
    // RTLD_NOW: a module that needs what this program does not have fails here, not later.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = "the window module does not load: " + std::string(dlerror());
        return nullptr;
    }
    void* entry = dlsym(handle, WINDOW_MODULE_ENTRY);
    if (!entry) {
        error = "the window module " + module.string() + " has no " + WINDOW_MODULE_ENTRY;
        return nullptr;
    }
    return reinterpret_cast<WindowModuleEntry*>(entry);
}

}  // namespace

std::unique_ptr<Platform> openWindow(const WindowOptions& options, std::string& error) {
    WindowModuleEntry* open = loadWindowModule(error);
    if (!open) return nullptr;
    return std::unique_ptr<Platform>(open(options, error));
}

#else

std::unique_ptr<Platform> openWindow(const WindowOptions& options, std::string& error) {
    return openWindowPlatform(options, error);
}

#endif
