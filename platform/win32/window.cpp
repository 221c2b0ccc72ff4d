// The window back end on Windows.
#include "platform/win32/window.h"

#include <algorithm>
#include <cstdio>

#include "platform/folders.h"
#include "platform/host.h"
#include "platform/png.h"
#include "platform/stop_signals.h"

namespace {

using Clock = Win32WindowPlatform::Clock;

// How often a wait for redirected standard input looks at the window meanwhile.
constexpr auto INPUT_LOOK = std::chrono::milliseconds(10);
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

std::optional<Clock::time_point> earliest(std::optional<Clock::time_point> a,
                                          std::optional<Clock::time_point> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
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
    return Win32WindowPlatform::open(options, error);
}

std::unique_ptr<Win32WindowPlatform> Win32WindowPlatform::open(const WindowOptions& options,
                                                               std::string& error) {
    std::unique_ptr<Win32WindowPlatform> platform(new Win32WindowPlatform(options));
    platform->display_ = Win32Display::open({options.fullscreen, options.scale}, procedure,
                                            platform.get(), error);
    if (!platform->display_) return nullptr;
    leaveOwnConsole();
    return platform;
}

Win32WindowPlatform::Win32WindowPlatform(const WindowOptions& options) : options_(options) {}

// The window outlives the other members by a little; its last messages go to the system.
Win32WindowPlatform::~Win32WindowPlatform() {
    if (display_) SetWindowLongPtrW(display_->window(), GWLP_USERDATA, 0);
}

LRESULT CALLBACK Win32WindowPlatform::procedure(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32WindowPlatform*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self ? self->handle(window, message, wParam, lParam)
                : DefWindowProcW(window, message, wParam, lParam);
}

// Messages come while the window is being made too, before display_ is set.
LRESULT Win32WindowPlatform::handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            quitRequested_ = true;
            return 0;
        case WM_QUERYENDSESSION:
            quitRequested_ = true;
            return TRUE;
        case WM_ENDSESSION:
            if (wParam) quitRequested_ = true;
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            if (!display_) break;
            display_->paint();
            return 0;
        case WM_SIZE:
            if (display_) display_->resized();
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
        // Keys held when the focus moves are released elsewhere; start afresh.
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            translator_.reset();
            return 0;
        case WM_SYSKEYDOWN:
            // Alt+F4 closes the window, as everywhere on Windows.
            if (wParam == VK_F4) break;
            [[fallthrough]];
        case WM_KEYDOWN: case WM_KEYUP: case WM_SYSKEYUP: case WM_CHAR: case WM_SYSCHAR:
            // Not passed on: the system would open the window menu for Alt and F10 and sound
            // its own beep for an Alt+key without a menu.
            keyboardMessage(window, message, wParam, lParam);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void Win32WindowPlatform::keyboardMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
    const Clock::time_point now = Clock::now();
    for (const WindowAction& action : actions_) act(action, now);
}

void Win32WindowPlatform::act(const WindowAction& action, Clock::time_point now) {
    switch (action.kind) {
        case WindowAction::Kind::key:
            // A full queue refuses the key with the bell, as the PC did.
            if (!queue_.push({action.key, now})) bell_.ring();
            break;
        case WindowAction::Kind::screenshot:
            saveScreenshot(now);
            break;
        case WindowAction::Kind::toggleFullscreen:
            display_->toggleFullscreen();
            break;
    }
}

void Win32WindowPlatform::present(const Picture& picture) { display_->show(picture); }

std::optional<KeyEvent> Win32WindowPlatform::nextKey(Wait wait) {
    drainMessages();
    std::optional<QueuedKey> entry = waitForQueuedKey(
        queue_, wait, [this] { return endRequested(); },
        [this](std::optional<Clock::time_point> until) { handleMessagesUntil(until, true); });
    return entry ? std::optional(entry->key) : std::nullopt;
}

bool Win32WindowPlatform::quitRequested() {
    drainMessages();
    return endRequested();
}

bool Win32WindowPlatform::endRequested() const { return quitRequested_ || stopRequested(); }

void Win32WindowPlatform::drainMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    display_->settle(Clock::now());
}

void Win32WindowPlatform::handleMessagesUntil(std::optional<Clock::time_point> until, bool stopAtKey) {
    for (;;) {
        drainMessages();
        if (endRequested() || (stopAtKey && !queue_.empty()) || (until && Clock::now() >= *until))
            return;
        waitForMessage(earliest(until, display_->deadline()));
    }
}

void Win32WindowPlatform::saveScreenshot(Clock::time_point now) {
    const SavedScreenshot saved =
        ::saveScreenshot(display_->shown(), options_.shotDir, localCalendar(), pathExists);
    display_->announce(saved.notice, now);
    if (!saved.failure.empty()) std::fprintf(stderr, "%s\n", saved.failure.c_str());
}

TimeOfDay Win32WindowPlatform::timeOfDay() { return clock_.now(); }

void Win32WindowPlatform::bell() { bell_.ring(); }

void Win32WindowPlatform::pause(int milliseconds) {
    handleMessagesUntil(Clock::now() + std::chrono::milliseconds(milliseconds), false);
}

void Win32WindowPlatform::writeOutput(std::uint8_t byte) { writeStandardOutput(byte); }

StreamFacts Win32WindowPlatform::streams() { return options_.streams; }

// Waits for standard input in short slices so that the window keeps answering meanwhile.
// Closing the window or a stop request ends the run.
InputByte Win32WindowPlatform::readInputByte() {
    for (;;) {
        if (standardInputReady(0)) return readStandardInput();
        drainMessages();
        if (endRequested()) return InputByte::quitRun();
        waitForMessage(Clock::now() + INPUT_LOOK);
    }
}
