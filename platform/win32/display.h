// The window on Windows and the picture in it: the last picture shown (kept for repainting
// and Print Screen), drawn with GDI through the crisp scaler into a back buffer the size of
// the window with the 4:3 letterbox, and again whenever the window changes size. Also the
// title and the notice in the letterbox, the icon, full screen on the window's monitor, and
// where the window stands as a window.
#pragma once

#include "platform/host/windows_api.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/contract/picture.h"
#include "platform/display/scaler.h"
#include "platform/window/window_place.h"

struct Win32DisplaySettings {
    bool fullscreen = false;
    int scale = 0;  // window size in multiples of 640 x 480; 0 picks one for the display
    std::optional<WindowSize>
        size;  // remembered inside; taken without a scale if the window fits the work area
    std::optional<WindowPosition>
        position;  // remembered frame corner; taken if the window lies wholly in a monitor's work area there
};

class Win32Display {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Opens the window, whose messages go to `procedure` with `owner` as its user data;
    // nullptr, with why, when it cannot be made.
    static std::unique_ptr<Win32Display> open(const Win32DisplaySettings& settings, WNDPROC procedure,
                                              void* owner, std::string& error);
    Win32Display(const Win32Display&) = delete;
    Win32Display& operator=(const Win32Display&) = delete;
    ~Win32Display();

    // Takes the picture and draws it.
    void show(const Picture& picture);
    // WM_PAINT: puts the drawn picture back on the window.
    void paint();
    // WM_SIZE: draws the picture again for the new size.
    void resized();
    // WM_MOVE: notes where the window stands.
    void moved();
    void toggleFullscreen();
    // Shows `message` for a few seconds in the title and, where the letterbox has room (in
    // full screen the title is not to be seen), in the bar beside the picture.
    void announce(const std::string& message, TimePoint now);
    // Whether a message announced now can be read: in a window the title shows it; in full
    // screen only a letterbox wide enough for it does.
    bool noticeSeen() const;
    // Puts the title back, and takes the notice down, once a message has been up long enough.
    void settle(TimePoint now);
    // When settle next has work to do, if ever.
    std::optional<TimePoint> deadline() const { return titleBackAt_; }

    // The window's inside size and its frame's place as a window (whatever full screen or
    // maximising made of them since; no place while it stands where it was first centred),
    // and whether it is in full screen.
    WindowPlace place() const { return {windowedSize_, windowedAt_, fullscreen_}; }

    // The picture shown last, nullptr before the first.
    const Picture* shown() const { return shown_.get(); }
    HWND window() const { return window_; }

private:
    explicit Win32Display(HWND window);
    // The picture into the back buffer at the window's size, then onto the window.
    void draw();
    void blit(HDC dc);
    void noteWindowed();

    HWND window_;
    HICON icon_ = nullptr;
    std::unique_ptr<Picture> shown_;
    std::vector<std::uint32_t> frame_;  // shown_ through its palette
    FrameScaler scaler_;
    std::vector<std::uint32_t> buffer_;  // the window's pixels, top row first
    int bufferWidth_ = 0;
    int bufferHeight_ = 0;
    bool fullscreen_ = false;
    WINDOWPLACEMENT windowed_{};  // where the window was before it went full screen
    WindowSize windowedSize_;
    std::optional<WindowPosition> windowedAt_;
    std::optional<TimePoint> titleBackAt_;
    std::string notice_;  // the message of announce, while it shows
};
