// The Windows window's host, run under Wine: it opens at a remembered size and place and tells
// where it stands (its frame's corner, its inside's size) as it moves and goes full screen, and
// a pad read through a stand-in for XInput plays through the window core.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/win32/window.h"
#include "platform/window_core.h"

namespace {

std::unique_ptr<Win32Window> openAt(std::optional<WindowSize> size, std::optional<WindowPosition> at,
                                    std::optional<XInputPads::GetState> pads = {}) {
    WindowOptions options;
    options.size = size;
    options.position = at;
    std::string error;
    std::unique_ptr<Win32Window> window = Win32Window::open(options, error, std::move(pads));
    EXPECT_TRUE(window) << error;
    return window;
}

// Lets the window take its messages for a moment.
void pump(Win32Window& window) {
    struct Ignore final : WindowInput {
        void act(const WindowAction&) override {}
        void padPlugged(PadId) override {}
        void padMoved(PadId, const PadState&) override {}
        void padUnplugged(PadId) override {}
        void focusMoved() override {}
        void closeRequested() override {}
    } ignore;
    for (int i = 0; i < 5; ++i)
        window.takeEvents(WindowHost::Clock::now() + std::chrono::milliseconds(20), ignore);
}

}  // namespace

TEST(Win32Window, OpensAtTheRememberedSizeAndPlaceAndSaysWhereItStands) {
    std::unique_ptr<Win32Window> window = openAt(WindowSize{800, 600}, WindowPosition{100, 80});
    ASSERT_TRUE(window);
    RECT inside{};
    RECT frame{};
    GetClientRect(window->window(), &inside);
    GetWindowRect(window->window(), &frame);
    EXPECT_EQ(inside.right, 800);
    EXPECT_EQ(inside.bottom, 600);
    EXPECT_EQ(frame.left, 100);
    EXPECT_EQ(frame.top, 80);
    WindowPlace place = window->place();
    EXPECT_EQ(place.size, (WindowSize{800, 600}));
    EXPECT_EQ(place.position, (WindowPosition{100, 80}));
    EXPECT_FALSE(place.fullscreen);

    SetWindowPos(window->window(), nullptr, 150, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pump(*window);
    EXPECT_EQ(window->place().position, (WindowPosition{150, 90}));

    // Full screen changes the window, not where it stands as a window.
    window->toggleFullscreen();
    pump(*window);
    place = window->place();
    EXPECT_EQ(place.size, (WindowSize{800, 600}));
    EXPECT_EQ(place.position, (WindowPosition{150, 90}));
    EXPECT_TRUE(place.fullscreen);
    window->toggleFullscreen();
    pump(*window);
    EXPECT_FALSE(window->place().fullscreen);
    GetWindowRect(window->window(), &frame);
    EXPECT_EQ(frame.left, 150);
}

TEST(Win32Window, APlaceOffEveryMonitorIsCentredAndNotHandedBack) {
    std::unique_ptr<Win32Window> window = openAt(WindowSize{800, 600}, WindowPosition{20000, 20});
    ASSERT_TRUE(window);
    RECT frame{};
    GetWindowRect(window->window(), &frame);
    EXPECT_LT(frame.left, 20000);
    EXPECT_EQ(window->place().position, std::nullopt);
}

TEST(Win32Window, APadReadThroughXInputPlaysThroughTheCore) {
    bool held = true;
    XInputPads::GetState standIn = [&held](DWORD slot, XINPUT_STATE& state) -> DWORD {
        if (slot != 0) return ERROR_DEVICE_NOT_CONNECTED;
        state.Gamepad = {};
        if (held) state.Gamepad.wButtons = XINPUT_GAMEPAD_A;
        return ERROR_SUCCESS;
    };
    std::unique_ptr<Win32Window> window = openAt(std::nullopt, std::nullopt, standIn);
    ASSERT_TRUE(window);
    SetFocus(window->window());
    const HWND handle = window->window();
    WindowCore core(std::move(window), {});
    EXPECT_EQ(core.nextKey(Wait::briefly), KeyEvent::character(' '));
    wchar_t title[256] = {};
    GetWindowTextW(handle, title, 256);
    EXPECT_NE(std::wstring(title).find(L"Pad:"), std::wstring::npos) << "the player is told what the buttons do";
    held = false;
    EXPECT_EQ(core.nextKey(Wait::briefly), std::nullopt);
}
