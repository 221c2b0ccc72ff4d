// The window back end on Windows: the window's messages feed the key queue, the display shows
// the game's picture with GDI, the bell beeps. Everything happens on the game's thread, inside
// the calls the game makes; between them the process sleeps until a message or a deadline.
#pragma once

#include "platform/win32/windows_api.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/key_queue.h"
#include "platform/window_platform.h"
#include "platform/win32/bell.h"
#include "platform/win32/display.h"
#include "platform/win32/key_translator.h"

class Win32WindowPlatform final : public Platform {
public:
    using Clock = std::chrono::steady_clock;

    static std::unique_ptr<Win32WindowPlatform> open(const WindowOptions& options, std::string& error);
    Win32WindowPlatform(const Win32WindowPlatform&) = delete;
    Win32WindowPlatform& operator=(const Win32WindowPlatform&) = delete;
    ~Win32WindowPlatform() override;

    void present(const Picture& picture) override;
    std::optional<KeyEvent> nextKey(Wait wait) override;
    bool quitRequested() override;
    TimeOfDay timeOfDay() override;
    void bell() override;
    void pause(int milliseconds) override;
    void writeOutput(std::uint8_t byte) override;
    StreamFacts streams() override;
    InputByte readInputByte() override;

    // For tests: the window.
    HWND window() const { return display_->window(); }

private:
    explicit Win32WindowPlatform(const WindowOptions& options);

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void keyboardMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The window was closed, the session is ending, or a stop request came.
    bool endRequested() const;
    void drainMessages();
    // Handles messages until `until` passes, the run is asked to end, or (stopAtKey) a key is
    // queued.
    void handleMessagesUntil(std::optional<Clock::time_point> until, bool stopAtKey);
    void act(const WindowAction& action, Clock::time_point now);
    void saveScreenshot(Clock::time_point now);

    std::unique_ptr<Win32Display> display_;
    Win32Bell bell_;
    HostClock clock_;
    Win32KeyTranslator translator_;
    KeyQueue queue_;
    std::vector<WindowAction> actions_;  // kept between messages so translating allocates once
    WindowOptions options_;
    bool quitRequested_ = false;
};
