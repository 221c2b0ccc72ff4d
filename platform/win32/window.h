// The window back end's host on Windows: the window's messages and the XInput pads, told to the
// window core (platform/window_core.h) as what they mean; the display shows the game's picture
// with GDI; the bell beeps. Everything happens on the game's thread, inside the calls the game makes;
// between them the process sleeps until a message or a deadline.
#pragma once

#include "platform/host/windows_api.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/bell.h"
#include "platform/win32/display.h"
#include "platform/win32/game_pads.h"
#include "platform/win32/key_translator.h"
#include "platform/window/window_core.h"
#include "platform/window/window_platform.h"

class Win32Window final : public WindowHost {
public:
    // The window, opened as `options` ask; nullptr, with why, when it cannot be made. The pads
    // are read through `padState` where one is given (the tests' stand-in), else XInput's.
    static std::unique_ptr<Win32Window> open(const WindowOptions& options, std::string& error,
                                             std::optional<XInputPads::GetState> padState = {});
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;
    ~Win32Window() override;

    void takeEvents(std::optional<Clock::time_point> until, WindowInput& input) override;
    bool show(const Picture& picture, Clock::time_point now) override;
    bool settle(Clock::time_point now) override;
    std::optional<Clock::time_point> deadline() const override;
    bool drawPending() const override { return false; }
    const Picture* shown() const override;
    void announce(const std::string& message, Clock::time_point now) override;
    bool noticeSeen() const override;
    void toggleFullscreen() override;
    WindowPlace place() const override;
    void ring() override;
    void showPointer(bool shown) override;

    // For tests: the window, and how often the bell was rung.
    HWND window() const { return display_->window(); }
    int bellRings() const { return bell_.rings(); }

private:
    explicit Win32Window(std::optional<XInputPads::GetState> padState);

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void keyboardMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Dispatches the messages waiting; false when there were none.
    bool dispatchWaiting();
    // Reads the pads, while the window has the focus, and hands their keys to `input`.
    void pollPads(WindowInput& input);
    // The pointer's place on the screen.
    static std::pair<long, long> pointerPlace();

    std::unique_ptr<Win32Display> display_;
    Win32Bell bell_;
    Win32KeyTranslator translator_;
    std::unique_ptr<XInputPads> pads_;
    bool focused_ = false;
    int padsConnected_ = 0;
    std::vector<KeyEvent> padKeys_;      // kept between polls so that reading allocates once
    std::vector<WindowAction> actions_;  // kept between messages so translating allocates once
    // Where the messages' meaning goes: set while takeEvents runs, which is when the input
    // messages come (those that the window's own calls send are about its size and paint).
    WindowInput* input_ = nullptr;
    std::optional<std::pair<long, long>> pointerHiddenAt_;  // where the pointer stood as it was hidden
};
