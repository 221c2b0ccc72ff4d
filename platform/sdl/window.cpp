// The window back end's platform.
#include "platform/sdl/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/folders.h"
#include "platform/host.h"
#include "platform/png.h"
#include "platform/stop_signals.h"

namespace {

using Clock = WindowPlatform::Clock;

// SDL's wait does not return for a signal, so a long wait looks for stop signals this often.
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

std::optional<Clock::time_point> earliest(std::optional<Clock::time_point> a,
                                          std::optional<Clock::time_point> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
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

std::string describe(const KeyEvent& key) {
    if (key.kind == KeyEvent::Kind::ctrlBreak) return "Ctrl+Break";
    if (key.code == 0 || key.code == 224 || key.code == 240)
        return std::to_string(key.code) + "/" + std::to_string(key.scan);
    return std::to_string(key.code);
}

}  // namespace

std::unique_ptr<Platform> openWindowPlatform(const WindowOptions& options, std::string& error) {
    return WindowPlatform::open(options, error);
}

std::unique_ptr<WindowPlatform> WindowPlatform::open(const WindowOptions& options,
                                                     std::string& error) {
    setHints();
    if (!initVideo(error)) return nullptr;
    // Game controllers are a comfort: without them the keyboard still plays.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    std::string note;
    std::unique_ptr<Display> display = Display::open(
        {options.fullscreen, options.scale, options.size, options.position}, error, note);
    if (!display) {
        SDL_Quit();
        return nullptr;
    }
    if (!note.empty()) std::fprintf(stderr, "vornham: %s\n", note.c_str());
    return std::unique_ptr<WindowPlatform>(new WindowPlatform(options, std::move(display)));
}

WindowPlatform::WindowPlatform(const WindowOptions& options, std::unique_ptr<Display> display)
    : display_(std::move(display)), options_(options) {
    const char* latency = std::getenv("VORNHAM_LATENCY");
    latencyReport_ = latency && *latency && std::string(latency) != "0";
    // Only keys and the window matter; pointer motion would only wake the process.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_StartTextInput();
}

WindowPlatform::~WindowPlatform() {
    if (options_.closing) options_.closing(display_->place());
}

// Only changed pictures come here; one drawn at once answers the keys delivered before it.
void WindowPlatform::present(const Picture& picture) {
    if (display_->show(picture, Clock::now())) reportLatency(Clock::now(), true);
}

std::optional<KeyEvent> WindowPlatform::nextKey(Wait wait) {
    drainEvents();
    // The game waits again and no picture came, nor is one held for the next refresh: the
    // keys delivered since the last picture left the screen as it was.
    if (wait != Wait::no && !display_->drawPending()) reportLatency(Clock::now(), false);
    std::optional<QueuedKey> entry = waitForQueuedKey(
        queue_, wait, [this] { return endRequested(); },
        [this](std::optional<Clock::time_point> until) { handleEventsUntil(until, true); });
    if (!entry) return std::nullopt;
    return entry->key.kind == KeyEvent::Kind::quit ? entry->key : deliver(*entry);
}

bool WindowPlatform::quitRequested() {
    drainEvents();
    return endRequested();
}

KeyEvent WindowPlatform::deliver(const QueuedKey& entry) {
    if (latencyReport_ && awaitingPicture_.size() < KEY_QUEUE_CAPACITY)
        awaitingPicture_.push_back(entry);
    return entry.key;
}

void WindowPlatform::reportLatency(Clock::time_point now, bool drawn) {
    for (const QueuedKey& entry : awaitingPicture_) {
        double ms = std::chrono::duration<double, std::milli>(now - entry.arrived).count();
        std::fprintf(stderr, "vornham: latency: key %s to %s %.2f ms\n",
                     describe(entry.key).c_str(), drawn ? "picture" : "unchanged screen", ms);
    }
    awaitingPicture_.clear();
}

bool WindowPlatform::endRequested() const { return quitRequested_ || stopRequested(); }

void WindowPlatform::drainEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    settle(Clock::now());
}

void WindowPlatform::handleEventsUntil(std::optional<Clock::time_point> until, bool stopAtKey) {
    for (;;) {
        const Clock::time_point now = Clock::now();
        settle(now);
        if (endRequested() || (stopAtKey && !queue_.empty()) || (until && now >= *until)) return;
        SDL_Event event;
        const Clock::time_point wakeAt = *earliest(earliest(until, nextTimer()), now + STOP_CHECK);
        if (SDL_WaitEventTimeout(&event, waitTimeout(wakeAt, now))) {
            handle(event);
            drainEvents();
        }
    }
}

void WindowPlatform::handle(const SDL_Event& event) {
    const Clock::time_point now = Clock::now();
    if (event.type == SDL_QUIT) {
        quitRequested_ = true;
        return;
    }
    if (event.type == SDL_WINDOWEVENT) {
        const Uint8 what = event.window.event;
        if (what == SDL_WINDOWEVENT_CLOSE) quitRequested_ = true;
        // Keys held when the focus moves are released elsewhere, and the pads are not heard
        // meanwhile; start afresh.
        if (what == SDL_WINDOWEVENT_FOCUS_LOST || what == SDL_WINDOWEVENT_FOCUS_GAINED) {
            translator_.reset();
            pads_.reset();
        }
        display_->windowEvent(event.window);
        return;
    }
    padKeys_.clear();
    const GamePads::Change pad = pads_.handle(event, now, padKeys_);
    if (pad != GamePads::Change::none) {
        for (const KeyEvent& key : padKeys_) queueKey(key, now);
        if (pad == GamePads::Change::plugged) display_->announce(std::string(PAD_HINT), now);
        return;
    }
    actions_.clear();
    translator_.translate(event, actions_);
    for (const WindowAction& action : actions_) act(action, now);
}

// A full queue refuses the key with the bell, as the PC did.
void WindowPlatform::queueKey(const KeyEvent& key, Clock::time_point now) {
    if (!queue_.push({key, now})) bell_.ring();
}

void WindowPlatform::act(const WindowAction& action, Clock::time_point now) {
    switch (action.kind) {
        case WindowAction::Kind::key:
            queueKey(action.key, now);
            break;
        case WindowAction::Kind::screenshot:
            saveScreenshot(now);
            break;
        case WindowAction::Kind::toggleFullscreen:
            display_->toggleFullscreen();
            break;
    }
}

void WindowPlatform::settle(Clock::time_point now) {
    padKeys_.clear();
    pads_.settle(now, padKeys_);
    for (const KeyEvent& key : padKeys_) queueKey(key, now);
    if (display_->settle(now)) reportLatency(Clock::now(), true);
}

std::optional<Clock::time_point> WindowPlatform::nextTimer() const {
    return earliest(display_->deadline(), pads_.deadline());
}

void WindowPlatform::saveScreenshot(Clock::time_point now) {
    const SavedScreenshot saved =
        ::saveScreenshot(display_->shown(), options_.shotDir, localCalendar(), pathExists);
    display_->announce(saved.notice, now);
    // Where nothing can show the message, the bell says that something happened.
    if (!display_->messageSeen()) bell_.ring();
    if (!saved.failure.empty()) std::fprintf(stderr, "%s\n", saved.failure.c_str());
}

TimeOfDay WindowPlatform::timeOfDay() { return clock_.now(); }

void WindowPlatform::bell() { bell_.ring(); }

void WindowPlatform::pause(int milliseconds) {
    handleEventsUntil(Clock::now() + std::chrono::milliseconds(milliseconds), false);
}

void WindowPlatform::writeOutput(std::uint8_t byte) { writeStandardOutput(byte); }

StreamFacts WindowPlatform::streams() { return options_.streams; }

// Waits for standard input in short slices so that the window keeps answering (exposures,
// a close) meanwhile. Closing the window or a stop signal ends the run.
InputByte WindowPlatform::readInputByte() {
    for (;;) {
        if (standardInputReady(static_cast<int>(BRIEF_WAIT.count()))) return readStandardInput();
        drainEvents();
        if (endRequested()) return InputByte::quitRun();
    }
}
