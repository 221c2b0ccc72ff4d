// The window on Windows and the picture in it.
#include "platform/win32/display.h"

#include <algorithm>
#include <span>

#include "platform/display/frame.h"
#include "platform/display/icon.h"
#include "platform/display/notice.h"
#include "platform/win32/text.h"

namespace {

constexpr const wchar_t* CLASS_NAME = L"vornham";
// As the desktop entry and the SDL window name the game.
constexpr const wchar_t* TITLE = L"Vornham";
constexpr int BASE_WIDTH = 640;
constexpr int BASE_HEIGHT = 480;
constexpr auto MESSAGE_TIME = std::chrono::seconds(4);
constexpr DWORD WINDOWED_STYLE = WS_OVERLAPPEDWINDOW;
constexpr DWORD FULLSCREEN_STYLE = WS_POPUP;

RECT workArea() {
    RECT area{0, 0, BASE_WIDTH, BASE_HEIGHT};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// The outer size of a window whose inside is width x height.
SIZE outerSize(int width, int height) {
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, WINDOWED_STYLE, FALSE, 0);
    return {r.right - r.left, r.bottom - r.top};
}

bool fits(const SIZE& outer, const RECT& area) {
    return outer.cx <= area.right - area.left && outer.cy <= area.bottom - area.top;
}

// Whether the window's rectangle lies wholly in the work area of a monitor: one unplugged
// since, or a smaller one, leaves the window to be centred.
bool onAMonitor(const RECT& window) {
    HMONITOR monitor = MonitorFromRect(&window, MONITOR_DEFAULTTONULL);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return false;
    const RECT& work = info.rcWork;
    return window.left >= work.left && window.top >= work.top && window.right <= work.right &&
           window.bottom <= work.bottom;
}

// Where and how large the window opens, as on every desktop: a scale asked for; else the
// remembered size if the window fits the work area, else the opening size for the work area
// and this window's frame (platform/fit.h); its frame at
// the remembered place if the window lies on a monitor there, else centred in the work area.
struct Placement {
    int x = 0;
    int y = 0;
    WindowSize inside;
    SIZE outer{};
    bool remembered = false;  // at the remembered place
};

Placement placement(const Win32DisplaySettings& settings) {
    Placement p;
    const RECT area = workArea();
    if (settings.scale > 0) {
        p.inside = {BASE_WIDTH * settings.scale, BASE_HEIGHT * settings.scale};
    } else if (settings.size && fits(outerSize(settings.size->width, settings.size->height), area)) {
        p.inside = *settings.size;
    } else {
        const SIZE frame = outerSize(0, 0);
        const Extent size =
            openingSize({area.right - area.left, area.bottom - area.top}, Extent{frame.cx, frame.cy});
        p.inside = {size.width, size.height};
    }
    p.outer = outerSize(p.inside.width, p.inside.height);
    p.x = area.left + std::max(0L, (area.right - area.left - p.outer.cx) / 2);
    p.y = area.top + std::max(0L, (area.bottom - area.top - p.outer.cy) / 2);
    if (settings.position) {
        const WindowPosition& at = *settings.position;
        if (onAMonitor(RECT{at.x, at.y, at.x + p.outer.cx, at.y + p.outer.cy})) {
            p.x = at.x;
            p.y = at.y;
            p.remembered = true;
        }
    }
    return p;
}

// The room corner as a window icon: a 32-bit colour bitmap, every pixel opaque.
HICON makeIcon() {
    std::vector<std::uint32_t> pixels = roomCornerIcon();
    HBITMAP colour = CreateBitmap(ICON_SIZE, ICON_SIZE, 1, 32, pixels.data());
    const std::vector<std::uint8_t> clear(ICON_SIZE * ICON_SIZE / 8, 0);
    HBITMAP mask = CreateBitmap(ICON_SIZE, ICON_SIZE, 1, 1, clear.data());
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = colour && mask ? CreateIconIndirect(&info) : nullptr;
    if (colour) DeleteObject(colour);
    if (mask) DeleteObject(mask);
    return icon;
}

bool registerClass(WNDPROC procedure) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = CLASS_NAME;
    // No background brush: every paint covers the whole window, so erasing would only flicker.
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

std::unique_ptr<Win32Display> Win32Display::open(const Win32DisplaySettings& settings, WNDPROC procedure,
                                                 void* owner, std::string& error) {
    if (!registerClass(procedure)) {
        error = lastErrorText();
        return nullptr;
    }
    const Placement p = placement(settings);
    HWND window = CreateWindowExW(0, CLASS_NAME, TITLE, WINDOWED_STYLE, p.x, p.y, p.outer.cx, p.outer.cy,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), owner);
    if (!window) {
        error = lastErrorText();
        return nullptr;
    }
    std::unique_ptr<Win32Display> display(new Win32Display(window));
    // Opened in full screen, the window's own size and place are those it will have when it
    // leaves full screen.
    display->windowedSize_ = p.inside;
    if (p.remembered) display->windowedAt_ = WindowPosition{p.x, p.y};
    if (settings.fullscreen) display->toggleFullscreen();
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    return display;
}

Win32Display::Win32Display(HWND window)
    : window_(window),
      icon_(makeIcon()),
      frame_(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT),
      scaler_(SCREEN_WIDTH, SCREEN_HEIGHT) {
    windowed_.length = sizeof windowed_;
    if (icon_) {
        SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
        SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    }
}

Win32Display::~Win32Display() {
    DestroyWindow(window_);
    if (icon_) DestroyIcon(icon_);
}

// Only pictures that changed come here: the scripted layer compares.
void Win32Display::show(const Picture& picture) {
    if (shown_) *shown_ = picture;
    else shown_ = std::make_unique<Picture>(picture);
    convertFrame(*shown_, std::span<std::uint32_t>(frame_));
    draw();
}

void Win32Display::resized() {
    noteWindowed();
    if (shown_) draw();
}

void Win32Display::moved() { noteWindowed(); }

// The inside's size and the frame's corner, of the window as a window: not in full screen, not
// minimised or maximised.
void Win32Display::noteWindowed() {
    if (fullscreen_ || IsIconic(window_) || IsZoomed(window_)) return;
    RECT client{};
    RECT frame{};
    if (!GetClientRect(window_, &client) || !GetWindowRect(window_, &frame)) return;
    if (client.right <= 0 || client.bottom <= 0) return;
    windowedSize_ = {client.right, client.bottom};
    windowedAt_ = WindowPosition{frame.left, frame.top};
}

// A minimised window has no inside and draws nothing; it is drawn again when it comes back.
void Win32Display::draw() {
    RECT client{};
    GetClientRect(window_, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (width <= 0 || height <= 0 || !shown_) return;
    bufferWidth_ = width;
    bufferHeight_ = height;
    buffer_.assign(static_cast<std::size_t>(width) * height, packColor(rgbOf(shown_->borderColor)));
    const Rect picture = letterbox(width, height);
    scaler_.scale(frame_.data(), buffer_.data() + static_cast<std::size_t>(picture.y) * width + picture.x,
                  static_cast<std::size_t>(width), picture.w, picture.h);
    if (!notice_.empty())
        drawNotice(buffer_.data(), static_cast<std::size_t>(width), noticeBar(width, height, picture),
                   picture.h, notice_, noticeInk(shown_->borderColor));
    HDC dc = GetDC(window_);
    if (!dc) return;
    blit(dc);
    ReleaseDC(window_, dc);
}

// The back buffer's words, 0xAARRGGBB, are what a 32-bit GDI bitmap holds (alpha unused).
void Win32Display::blit(HDC dc) {
    if (buffer_.empty()) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = bufferWidth_;
    info.bmiHeader.biHeight = -bufferHeight_;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(bufferWidth_), static_cast<DWORD>(bufferHeight_), 0, 0, 0,
                      static_cast<UINT>(bufferHeight_), buffer_.data(), &info, DIB_RGB_COLORS);
}

// The back buffer is the picture at the window's size unless a resize has not reached it.
void Win32Display::paint() {
    RECT client{};
    GetClientRect(window_, &client);
    const bool current = bufferWidth_ == client.right && bufferHeight_ == client.bottom;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window_, &ps);
    if (dc && current) blit(dc);
    EndPaint(window_, &ps);
    if (!current) resized();
}

// Full screen is a window without a frame covering the monitor the window is on; switching
// back puts the window where it was.
void Win32Display::toggleFullscreen() {
    if (fullscreen_) {
        fullscreen_ = false;
        SetWindowLongPtrW(window_, GWL_STYLE, WINDOWED_STYLE | WS_VISIBLE);
        SetWindowPlacement(window_, &windowed_);
        SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        return;
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetWindowPlacement(window_, &windowed_) ||
        !GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    // Set first: the window's own moves and sizes below are not the window's as a window.
    fullscreen_ = true;
    const DWORD visible = GetWindowLongPtrW(window_, GWL_STYLE) & WS_VISIBLE;
    SetWindowLongPtrW(window_, GWL_STYLE, FULLSCREEN_STYLE | visible);
    const RECT& r = monitor.rcMonitor;
    SetWindowPos(window_, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}

void Win32Display::announce(const std::string& message, TimePoint now) {
    SetWindowTextW(window_, (std::wstring(TITLE) + L" - " + widen(message)).c_str());
    titleBackAt_ = now + MESSAGE_TIME;
    notice_ = message;
    if (shown_) draw();
}

bool Win32Display::noticeSeen() const {
    if (!fullscreen_) return true;
    RECT client{};
    GetClientRect(window_, &client);
    const Rect picture = letterbox(client.right, client.bottom);
    return noticeFits(noticeBar(client.right, client.bottom, picture), picture.h);
}

void Win32Display::settle(TimePoint now) {
    if (!titleBackAt_ || now < *titleBackAt_) return;
    SetWindowTextW(window_, TITLE);
    titleBackAt_.reset();
    notice_.clear();
    if (shown_) draw();
}
