// The window back end's host under SDL.
#include "platform/sdl/window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>

#include "platform/sdl/speech_dispatcher.h"

namespace {

using Clock = WindowHost::Clock;

// SDL's wait does not return for a signal, so a long wait returns this often for the core to
// look for stop signals.
constexpr auto STOP_CHECK = std::chrono::milliseconds(100);

void setHints() {
    // Keep the window surface in plain memory and blit it; SDL's default on Linux makes a
    // trial OpenGL context for it, which on a machine without a GPU loads a software
    // rasteriser of some 90 MiB and a thread per core. The environment can override it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_APP_NAME, "Vornham");
    // The program handles SIGINT and SIGTERM itself (see stop_signals.h).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

// SDL's wait in milliseconds until `when`, at least 1 so that a deadline a fraction of a
// millisecond away does not become a busy poll.
int waitTimeout(Clock::time_point when, Clock::time_point now) {
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(when - now).count();
    return static_cast<int>(std::max<long long>(ms, 1));
}

// Drivers that show nothing at all: with no display SDL would settle for one of them, and a
// window nobody can see is no window.
bool showsNothing(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// Wayland's library finds the compositor's socket in XDG_RUNTIME_DIR unless WAYLAND_DISPLAY
// gives its full path; without either it cannot connect, and says so on standard error.
bool waylandReachable() {
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    const char* display = SDL_getenv("WAYLAND_DISPLAY");
    return (runtime && *runtime) || (display && display[0] == '/');
}

// SDL's video on the first of its drivers, in its own order, that can show a window here; a
// driver named in SDL_VIDEODRIVER is taken alone, whatever it shows (the tests name the
// dummy one).
bool initVideo(std::string& error) {
    if (SDL_getenv("SDL_VIDEODRIVER")) {
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
        error = std::string("no display: ") + SDL_GetError();
        return false;
    }
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view driver = SDL_GetVideoDriver(i);
        if (showsNothing(driver) || (driver == "wayland" && !waylandReachable())) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, std::string(driver).c_str());
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    error = "no display (neither DISPLAY nor WAYLAND_DISPLAY leads to one)";
    return false;
}

}  // namespace

std::unique_ptr<Platform> openWindowPlatform(const WindowOptions& options, std::string& error) {
    std::unique_ptr<SdlWindow> host = SdlWindow::open(options, error);
    if (!host) return nullptr;
    return std::make_unique<WindowCore>(std::move(host), options, openSpeechDispatcher);
}

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowOptions& options, std::string& error) {
    setHints();
    if (!initVideo(error)) return nullptr;
    // Game controllers are a comfort: without them the keyboard still plays.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    std::string note;
    std::unique_ptr<Display> display =
        Display::open({options.fullscreen, options.scale, options.size, options.position}, error, note);
    if (!display) {
        SDL_Quit();
        return nullptr;
    }
    if (!note.empty()) std::fprintf(stderr, "vornham: %s\n", note.c_str());
    return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(display)));
}

SdlWindow::SdlWindow(std::unique_ptr<Display> display) : display_(std::move(display)) {
    // Pointer motion matters only while the pointer is hidden; else it would only wake the
    // process.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_StartTextInput();
}

void SdlWindow::takeEvents(std::optional<Clock::time_point> until, WindowInput& input) {
    SDL_Event event;
    const Clock::time_point now = Clock::now();
    if (!SDL_PollEvent(&event)) {
        if (until && *until <= now) return;
        const Clock::time_point wakeAt = until ? std::min(*until, now + STOP_CHECK) : now + STOP_CHECK;
        if (!SDL_WaitEventTimeout(&event, waitTimeout(wakeAt, now))) return;
    }
    do handle(event, input);
    while (SDL_PollEvent(&event));
}

void SdlWindow::handle(const SDL_Event& event, WindowInput& input) {
    if (event.type == SDL_QUIT) {
        input.closeRequested();
        return;
    }
    if (event.type == SDL_WINDOWEVENT) {
        const Uint8 what = event.window.event;
        if (what == SDL_WINDOWEVENT_CLOSE) input.closeRequested();
        // Keys held when the focus moves are released elsewhere, and the pads are not heard
        // meanwhile; start afresh.
        if (what == SDL_WINDOWEVENT_FOCUS_LOST || what == SDL_WINDOWEVENT_FOCUS_GAINED) {
            translator_.reset();
            pads_.reset();
            input.focusMoved();
        }
        display_->windowEvent(event.window);
        return;
    }
    if (event.type == SDL_MOUSEMOTION) {
        // SDL reports a motion too when the window changes under a pointer standing still
        // (going full screen, say), at the place in the window it knew: only a motion to
        // another place in the window is a move. (SDL's place on the screen may be stale.)
        if (pointerRestsAt_ && std::pair{event.motion.x, event.motion.y} != *pointerRestsAt_)
            input.pointerMoved();
        return;
    }
    if (pads_.handle(event, input)) return;
    actions_.clear();
    translator_.translate(event, actions_);
    for (const WindowAction& action : actions_) input.act(action);
}

bool SdlWindow::show(const Picture& picture, Clock::time_point now) { return display_->show(picture, now); }

bool SdlWindow::settle(Clock::time_point now) { return display_->settle(now); }

std::optional<WindowHost::Clock::time_point> SdlWindow::deadline() const { return display_->deadline(); }

bool SdlWindow::drawPending() const { return display_->drawPending(); }

const Picture* SdlWindow::shown() const { return display_->shown(); }

void SdlWindow::announce(const std::string& message, Clock::time_point now) {
    display_->announce(message, now);
}

bool SdlWindow::noticeSeen() const { return display_->messageSeen(); }

void SdlWindow::toggleFullscreen() { display_->toggleFullscreen(); }

WindowPlace SdlWindow::place() const { return display_->place(); }

void SdlWindow::ring() { bell_.ring(); }

void SdlWindow::showPointer(bool shown) {
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    SDL_EventState(SDL_MOUSEMOTION, shown ? SDL_IGNORE : SDL_ENABLE);
    pointerRestsAt_.reset();
    if (shown) return;
    // SDL keeps the pointer's place in the window from the events it took, reported or not.
    std::pair<int, int> at;
    SDL_GetMouseState(&at.first, &at.second);
    pointerRestsAt_ = at;
}
