// The window back end's host under SDL: SDL's events of the keyboard, the window, the game
// controllers and (while the pointer is hidden) the mouse, told to the window core
// (platform/window_core.h) as what they mean; the display shows the game's screen; the bell
// beeps. Everything but a beep (on a thread of its own)
// happens on the game's thread, inside the calls the game makes; between them the process
// sleeps in SDL's event wait.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/bell.h"
#include "platform/sdl/display.h"
#include "platform/sdl/game_pads.h"
#include "platform/sdl/key_translator.h"
#include "platform/window/window_core.h"
#include "platform/window/window_platform.h"

// SDL from a successful SDL_Init to SDL_Quit; the first member, so the last to go.
class SdlSession {
public:
    SdlSession() = default;
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
    ~SdlSession() { SDL_Quit(); }
};

class SdlWindow final : public WindowHost {
public:
    // SDL's video and game controllers and the window, opened as `options` ask; nullptr, with
    // why, when there is no display to show it on.
    static std::unique_ptr<SdlWindow> open(const WindowOptions& options, std::string& error);
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    ~SdlWindow() override = default;

    void takeEvents(std::optional<Clock::time_point> until, WindowInput& input) override;
    bool show(const Picture& picture, Clock::time_point now) override;
    bool settle(Clock::time_point now) override;
    std::optional<Clock::time_point> deadline() const override;
    bool drawPending() const override;
    const Picture* shown() const override;
    void announce(const std::string& message, Clock::time_point now) override;
    bool noticeSeen() const override;
    void toggleFullscreen() override;
    WindowPlace place() const override;
    void ring() override;
    void showPointer(bool shown) override;

    // For tests: the window, how often the bell was rung (heard or not), the pads open.
    SDL_Window* window() const { return display_->window(); }
    int bellRings() const { return bell_.rings(); }
    int padsOpen() const { return pads_.open(); }

private:
    explicit SdlWindow(std::unique_ptr<Display> display);
    void handle(const SDL_Event& event, WindowInput& input);

    SdlSession session_;
    std::unique_ptr<Display> display_;
    Bell bell_;
    KeyTranslator translator_;
    GamePads pads_;
    std::vector<WindowAction> actions_;  // kept between events so that translating allocates once
    // While the pointer is hidden: where in the window it stood as it was hidden.
    std::optional<std::pair<int, int>> pointerRestsAt_;
};
