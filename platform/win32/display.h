// The window on Windows and the picture in it: the last picture shown (kept for repainting
// and Print Screen), drawn with GDI through the crisp scaler into a back buffer the size of
// the window with the 4:3 letterbox, and again whenever the window changes size. Also the
// title, the icon and full screen on the window's monitor.
#pragma once

#include "platform/win32/windows_api.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scaler.h"
#include "platform/picture.h"

struct Win32DisplaySettings {
    bool fullscreen = false;
    int scale = 0;  // window size in multiples of 640 x 480; 0 picks one for the display
};

class Win32Display {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Opens the window, whose messages go to `procedure` with `owner` as its user data;
    // nullptr, with why, when it cannot be made.
    static std::unique_ptr<Win32Display> open(const Win32DisplaySettings& settings,
                                              WNDPROC procedure, void* owner, std::string& error);
    Win32Display(const Win32Display&) = delete;
    Win32Display& operator=(const Win32Display&) = delete;
    ~Win32Display();

    // Takes the picture and draws it.
    void show(const Picture& picture);
    // WM_PAINT: puts the drawn picture back on the window.
    void paint();
    // WM_SIZE: draws the picture again for the new size.
    void resized();
    void toggleFullscreen();
    // Shows `message` in the title for a few seconds.
    void announce(const std::string& message, TimePoint now);
    // Puts the title back once a message has been up long enough.
    void settle(TimePoint now);
    // When settle next has work to do, if ever.
    std::optional<TimePoint> deadline() const { return titleBackAt_; }

    // The picture shown last, nullptr before the first.
    const Picture* shown() const { return shown_.get(); }
    HWND window() const { return window_; }

private:
    explicit Win32Display(HWND window);
    // The picture into the back buffer at the window's size, then onto the window.
    void draw();
    void blit(HDC dc);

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
    std::optional<TimePoint> titleBackAt_;
};
