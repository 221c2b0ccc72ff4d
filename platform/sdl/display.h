// The window and the picture in it: the last picture given (kept as a copy, for the redraws
// and Print Screen), drawn through the crisp scaler into the window surface with the 4:3
// letterbox, at most once per display refresh, again after an exposure or a resize, and not
// at all while the window is minimised. Also the title, messages and full-screen switching.
#pragma once

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/contract/picture.h"
#include "platform/display/scaler.h"
#include "platform/window/window_platform.h"

struct DisplaySettings {
    bool fullscreen = false;
    int scale = 0;                   // window size in multiples of 640 x 480; 0 picks one for the display
    std::optional<WindowSize> size;  // remembered; taken without a scale if it fits
    std::optional<WindowPosition> position;  // remembered; taken if the window lies on a display there
};

class Display {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Opens the window; nullptr, with why, when it cannot be made. SDL video must be up. A
    // scale too large for the usable part of the display is lowered to the largest that fits,
    // and `note` says so in a line.
    static std::unique_ptr<Display> open(const DisplaySettings& settings, std::string& error,
                                         std::string& note);
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    ~Display();

    // Takes a new picture: drawn at once (true), or held for the next refresh or until the
    // window is visible again (false).
    bool show(const Picture& picture, TimePoint now);
    // Draws a held picture whose time has come and puts the title back after a message.
    // True when a picture was drawn.
    bool settle(TimePoint now);
    // When settle next has work to do, if ever.
    std::optional<TimePoint> deadline() const;
    void windowEvent(const SDL_WindowEvent& event);
    void toggleFullscreen();
    // Shows `message` for a few seconds in the title and, where the letterbox has room (in
    // full screen the title is not to be seen), in the bar beside the picture.
    void announce(const std::string& message, TimePoint now);
    // Whether a message announced now can be read: in a window the title shows it; in full
    // screen only a letterbox wide enough for it does (on a screen of the picture's own shape
    // there is none).
    bool messageSeen() const;

    // The window's size (its inside) and place (its frame's top left corner, where a window
    // manager draws one) as a window, whatever full screen or maximising made of them since,
    // and whether it is in full screen.
    WindowPlace place() const;

    // The picture given last, nullptr before the first.
    const Picture* shown() const { return shown_.get(); }
    // A picture waits to be drawn.
    bool drawPending() const { return drawPending_; }
    SDL_Window* window() const { return window_; }

private:
    explicit Display(SDL_Window* window);
    bool flush(TimePoint now);
    void draw(TimePoint now);
    std::optional<Rect> paint(SDL_Surface* surface);
    SDL_Surface* stagingFor(const SDL_Surface* surface);
    void repaint();
    void noteRefreshRate();
    bool windowedNow() const;
    WindowPosition framePlace() const;
    void noteWindowed();

    SDL_Window* window_;
    std::unique_ptr<Picture> shown_;
    std::vector<std::uint32_t> frame_;  // shown_ through its palette
    bool frameStale_ = false;
    FrameScaler scaler_;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> staging_{nullptr, SDL_FreeSurface};
    bool drawPending_ = false;
    bool hidden_ = false;
    TimePoint lastDraw_{};
    std::chrono::steady_clock::duration refreshInterval_;
    int drawnWidth_ = 0;
    int drawnHeight_ = 0;
    std::optional<TimePoint> titleBackAt_;  // when the message of announce goes
    std::string notice_;                    // that message, while it shows
    // The border around the picture as the window surface holds it, so that a new picture
    // of the same border paints and sends only itself.
    struct Border {
        const SDL_Surface* surface = nullptr;
        int width = 0;
        int height = 0;
        EgaColor colour = 0;
        std::string notice;
        friend bool operator==(const Border&, const Border&) = default;
    };
    std::optional<Border> border_;
    WindowSize windowed_;
    std::optional<WindowPosition> windowedAt_;  // nullopt: where the window was first centred
};
