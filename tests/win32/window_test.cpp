// The Windows window's host, run under Wine: it opens at a remembered size and place and tells
// where it stands (its frame's corner, its inside's size) as it moves and goes full screen, and
// a pad read through a stand-in for XInput plays through the window core.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/display/fit.h"
#include "platform/win32/window.h"
#include "platform/window/window_core.h"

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

// What the window's messages meant, of those the tests look at.
struct Heard final : WindowInput {
    int pointerMoves = 0;
    void act(const WindowAction&) override {}
    void padPlugged(PadId) override {}
    void padMoved(PadId, const PadState&) override {}
    void padUnplugged(PadId) override {}
    void focusMoved() override {}
    void closeRequested() override {}
    void pointerMoved() override { ++pointerMoves; }
};

// Lets the window take its messages for a moment.
void pump(Win32Window& window, WindowInput& input) {
    for (int i = 0; i < 5; ++i)
        window.takeEvents(WindowHost::Clock::now() + std::chrono::milliseconds(20), input);
}

void pump(Win32Window& window) {
    Heard ignored;
    pump(window, ignored);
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
    EXPECT_NE(std::wstring(title).find(L"Pad:"), std::wstring::npos)
        << "the player is told what the buttons do";
    held = false;
    EXPECT_EQ(core.nextKey(Wait::briefly), std::nullopt);
}

// With nothing remembered, the window opens at the size written once for every desktop: for
// this work area and this window's frame, 700 rows or a whole multiple where there is room.
TEST(Win32Window, OpensFirstAtTheSizeForTheWorkArea) {
    std::unique_ptr<Win32Window> window = openAt(std::nullopt, std::nullopt);
    ASSERT_TRUE(window);
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const Extent expected = openingSize({area.right - area.left, area.bottom - area.top},
                                        Extent{frame.right - frame.left, frame.bottom - frame.top});
    RECT inside{};
    GetClientRect(window->window(), &inside);
    EXPECT_EQ(inside.right, expected.width);
    EXPECT_EQ(inside.bottom, expected.height);
    if (area.bottom - area.top >= 800) {
        EXPECT_EQ(inside.bottom % 350, 0) << inside.bottom;
    }
}

// Hidden, the pointer is no cursor over the inside, and a move of the mouse on the screen is
// told to the core; shown, the arrow is back.
TEST(Win32Window, AHiddenPointerIsNoCursorUntilTheMouseMoves) {
    std::unique_ptr<Win32Window> window = openAt(WindowSize{800, 600}, WindowPosition{100, 80});
    ASSERT_TRUE(window);
    RECT inside{};
    GetClientRect(window->window(), &inside);
    POINT middle{inside.right / 2, inside.bottom / 2};
    ClientToScreen(window->window(), &middle);
    SetCursorPos(middle.x, middle.y);
    Heard heard;
    pump(*window, heard);
    window->showPointer(false);
    SendMessageW(window->window(), WM_SETCURSOR, reinterpret_cast<WPARAM>(window->window()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), nullptr);
    // Whatever the window is sent while the pointer stands still is no move.
    pump(*window, heard);
    EXPECT_EQ(heard.pointerMoves, 0);
    SetCursorPos(middle.x + 20, middle.y + 10);
    pump(*window, heard);
    EXPECT_GE(heard.pointerMoves, 1);
    window->showPointer(true);
    SendMessageW(window->window(), WM_SETCURSOR, reinterpret_cast<WPARAM>(window->window()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_NE(GetCursor(), nullptr);
}
