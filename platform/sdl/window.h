// The window back end's platform: SDL events of the keyboard and the game controllers feed the
// key queue, the display shows the game's screen, the bell beeps. Everything but a beep (on a thread of its own) happens on the game's
// thread, inside the calls the game makes; between them the process sleeps in SDL's event
// wait.
#pragma once

#include <SDL2/SDL.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/key_queue.h"
#include "platform/sdl/bell.h"
#include "platform/sdl/display.h"
#include "platform/sdl/game_pads.h"
#include "platform/sdl/key_translator.h"
#include "platform/window_platform.h"

// SDL from a successful SDL_Init to SDL_Quit; the first member, so the last to go.
class SdlSession {
public:
    SdlSession() = default;
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
    ~SdlSession() { SDL_Quit(); }
};

class WindowPlatform final : public Platform {
public:
    using Clock = std::chrono::steady_clock;

    static std::unique_ptr<WindowPlatform> open(const WindowOptions& options, std::string& error);
    WindowPlatform(const WindowPlatform&) = delete;
    WindowPlatform& operator=(const WindowPlatform&) = delete;
    // Tells options.closing where the window stood.
    ~WindowPlatform() override;

    void present(const Picture& picture) override;
    std::optional<KeyEvent> nextKey(Wait wait) override;
    bool quitRequested() override;
    TimeOfDay timeOfDay() override;
    void bell() override;
    void pause(int milliseconds) override;
    void writeOutput(std::uint8_t byte) override;
    StreamFacts streams() override;
    InputByte readInputByte() override;

    // For tests: the window, how often the bell was rung (heard or not), the pads open.
    SDL_Window* window() const { return display_->window(); }
    int bellRings() const { return bell_.rings(); }
    int padsOpen() const { return pads_.open(); }

private:
    WindowPlatform(const WindowOptions& options, std::unique_ptr<Display> display);

    // The window was closed or a stop signal came (as far as the events handled tell).
    bool endRequested() const;
    void drainEvents();
    // Handles host events until `until` passes, the run is asked to end, or (stopAtKey) a
    // key is queued.
    void handleEventsUntil(std::optional<Clock::time_point> until, bool stopAtKey);
    void handle(const SDL_Event& event);
    void act(const WindowAction& action, Clock::time_point now);
    void queueKey(const KeyEvent& key, Clock::time_point now);
    void settle(Clock::time_point now);
    std::optional<Clock::time_point> nextTimer() const;
    KeyEvent deliver(const QueuedKey& entry);
    void saveScreenshot(Clock::time_point now);
    void reportLatency(Clock::time_point now, bool drawn);

    SdlSession session_;
    std::unique_ptr<Display> display_;
    Bell bell_;
    HostClock clock_;
    KeyTranslator translator_;
    GamePads pads_;
    std::vector<KeyEvent> padKeys_;  // kept between events, as actions_ is
    KeyQueue queue_;
    std::vector<WindowAction> actions_;  // kept between events so that translating allocates once
    WindowOptions options_;
    bool quitRequested_ = false;
    bool latencyReport_ = false;
    std::vector<QueuedKey> awaitingPicture_;  // keys delivered since the last picture
};
