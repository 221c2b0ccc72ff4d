// The window back end's host on Windows.
#include "platform/win32/window.h"

#include <algorithm>
#include <chrono>

#include "platform/win32/sapi_speech.h"

namespace {

using Clock = WindowHost::Clock;

// The smallest inside the window may be dragged to.
constexpr int MIN_WIDTH = 160;
constexpr int MIN_HEIGHT = 120;

// Sleeps until a message arrives or `until` passes. A stop request posts a message to this
// thread, so it wakes the wait too.
void waitForMessage(std::optional<Clock::time_point> until) {
    DWORD timeout = INFINITE;
    if (until) {
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now()).count();
        timeout = static_cast<DWORD>(std::clamp<long long>(ms, 1, INFINITE - 1));
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

Modifiers heldModifiers() {
    Modifiers m;
    m.shift = GetKeyState(VK_SHIFT) < 0;
    m.ctrl = GetKeyState(VK_CONTROL) < 0;
    m.alt = GetKeyState(VK_MENU) < 0;
    return m;
}

// Started from the desktop, the program gets a console of its own, which a window has no use
// for; started from a console, it shares that one and keeps it.
void leaveOwnConsole() {
    DWORD processes[2];
    if (GetConsoleWindow() && GetConsoleProcessList(processes, 2) == 1) FreeConsole();
}

}  // namespace

std::unique_ptr<Platform> openWindowPlatform(const WindowOptions& options, std::string& error) {
    std::unique_ptr<Win32Window> host = Win32Window::open(options, error);
    if (!host) return nullptr;
    return std::make_unique<WindowCore>(std::move(host), options, openSapiSpeech);
}

std::unique_ptr<Win32Window> Win32Window::open(const WindowOptions& options, std::string& error,
                                               std::optional<XInputPads::GetState> padState) {
    std::unique_ptr<Win32Window> host(new Win32Window(std::move(padState)));
    host->display_ = Win32Display::open({options.fullscreen, options.scale, options.size, options.position},
                                        procedure, host.get(), error);
    if (!host->display_) return nullptr;
    leaveOwnConsole();
    return host;
}

Win32Window::Win32Window(std::optional<XInputPads::GetState> padState)
    : pads_(padState ? std::make_unique<XInputPads>(std::move(*padState)) : std::make_unique<XInputPads>()) {}

// The window outlives the other members by a little; its last messages go to the system.
Win32Window::~Win32Window() {
    if (display_) SetWindowLongPtrW(display_->window(), GWLP_USERDATA, 0);
}

LRESULT CALLBACK Win32Window::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self ? self->handle(window, message, wParam, lParam)
                : DefWindowProcW(window, message, wParam, lParam);
}

// Messages come while the window is being made too, before display_ is set.
LRESULT Win32Window::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            if (input_) input_->closeRequested();
            return 0;
        case WM_QUERYENDSESSION:
            if (input_) input_->closeRequested();
            return TRUE;
        case WM_ENDSESSION:
            if (wParam && input_) input_->closeRequested();
            return 0;
        case WM_ERASEBKGND: return 1;
        case WM_SETCURSOR:
            if (!pointerHiddenAt_ || LOWORD(lParam) != HTCLIENT) break;
            SetCursor(nullptr);
            return TRUE;
        case WM_MOUSEMOVE:
            // Windows sends a move for a window that changed under a pointer standing still
            // too: only a pointer that left its place on the screen has moved.
            if (pointerHiddenAt_ && input_ && pointerPlace() != *pointerHiddenAt_) input_->pointerMoved();
            return 0;
        case WM_PAINT:
            if (!display_) break;
            display_->paint();
            return 0;
        case WM_SIZE:
            if (display_) display_->resized();
            return 0;
        case WM_MOVE:
            if (display_) display_->moved();
            return 0;
        case WM_GETMINMAXINFO: {
            RECT r{0, 0, MIN_WIDTH, MIN_HEIGHT};
            AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {r.right - r.left, r.bottom - r.top};
            return 0;
        }
        case WM_DPICHANGED: {
            const auto* r = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        // Keys held when the focus moves are released elsewhere, and the pads are not read
        // meanwhile; start afresh.
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            focused_ = message == WM_SETFOCUS;
            translator_.reset();
            pads_->reset();
            if (input_) input_->focusMoved();
            return 0;
        case WM_SYSKEYDOWN:
            // Alt+F4 closes the window, as everywhere on Windows.
            if (wParam == VK_F4) break;
            [[fallthrough]];
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_SYSCHAR:
            // Not passed on: the system would open the window menu for Alt and F10 and sound
            // its own beep for an Alt+key without a menu.
            keyboardMessage(window, message, wParam, lParam);
            return 0;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void Win32Window::keyboardMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    KeyMessage key{message, wParam, lParam, heldModifiers(), std::nullopt, 0};
    MSG next;
    if (message != WM_CHAR && message != WM_SYSCHAR &&
        PeekMessageW(&next, window, WM_CHAR, WM_SYSCHAR, PM_NOREMOVE) &&
        (next.message == WM_CHAR || next.message == WM_SYSCHAR)) {
        key.queuedCharMessage = next.message;
        key.queuedChar = next.wParam;
    }
    actions_.clear();
    translator_.translate(key, actions_);
    if (input_)
        for (const WindowAction& action : actions_) input_->act(action);
}

bool Win32Window::dispatchWaiting() {
    bool any = false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
        any = true;
    }
    return any;
}

// XInput sends no messages: the pads are read whenever the messages are, and deadline()
// wakes the wait when they are due again.
void Win32Window::takeEvents(std::optional<Clock::time_point> until, WindowInput& input) {
    input_ = &input;
    pollPads(input);
    if (!dispatchWaiting() && (!until || *until > Clock::now())) {
        waitForMessage(until);
        dispatchWaiting();
        pollPads(input);
    }
    input_ = nullptr;
}

// XInput's pads give keys, a held direction's repeats among them, through the shared pad
// mapping of their own poller; they reach the core as typed keys.
void Win32Window::pollPads(WindowInput& input) {
    if (!focused_) return;
    padKeys_.clear();
    pads_->poll(Clock::now(), padKeys_);
    const int connected = pads_->connected();
    if (connected > padsConnected_) input.padPlugged(connected);
    padsConnected_ = connected;
    for (const KeyEvent& key : padKeys_) input.act({WindowAction::Kind::key, key});
}

bool Win32Window::show(const Picture& picture, Clock::time_point) {
    display_->show(picture);
    return true;
}

bool Win32Window::settle(Clock::time_point now) {
    display_->settle(now);
    return false;
}

std::optional<WindowHost::Clock::time_point> Win32Window::deadline() const {
    const std::optional<Clock::time_point> title = display_->deadline();
    const std::optional<Clock::time_point> pads = focused_ ? pads_->deadline() : std::nullopt;
    if (!title) return pads;
    if (!pads) return title;
    return std::min(*title, *pads);
}

const Picture* Win32Window::shown() const { return display_->shown(); }

void Win32Window::announce(const std::string& message, Clock::time_point now) {
    display_->announce(message, now);
}

bool Win32Window::noticeSeen() const { return display_->noticeSeen(); }

void Win32Window::toggleFullscreen() { display_->toggleFullscreen(); }

WindowPlace Win32Window::place() const { return display_->place(); }

void Win32Window::ring() { bell_.ring(); }

std::pair<long, long> Win32Window::pointerPlace() {
    POINT at{};
    GetCursorPos(&at);
    return {at.x, at.y};
}

// The pointer over the window goes or comes at once; WM_SETCURSOR keeps it so as it moves.
void Win32Window::showPointer(bool shown) {
    const auto [x, y] = pointerPlace();
    const bool over = WindowFromPoint(POINT{x, y}) == display_->window();
    if (shown) pointerHiddenAt_.reset();
    else pointerHiddenAt_ = std::pair{x, y};
    if (over) SetCursor(shown ? LoadCursorW(nullptr, IDC_ARROW) : nullptr);
}
