// The window and the picture in it.
#include "platform/sdl/display.h"

#include <algorithm>
#include <span>

#include "platform/display/frame.h"
#include "platform/display/icon.h"
#include "platform/display/notice.h"

namespace {

constexpr const char* TITLE = "Vornham";
constexpr int BASE_WIDTH = 640;
constexpr int BASE_HEIGHT = 480;
constexpr auto MESSAGE_TIME = std::chrono::seconds(4);
constexpr int FALLBACK_REFRESH_HZ = 60;

// The usable part of display `index` (the desktop less its panels), or its whole bounds.
SDL_Rect usableBounds(int index) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(index, &usable) != 0 && SDL_GetDisplayBounds(index, &usable) != 0)
        return {0, 0, 0, 0};
    return usable;
}

bool fits(int width, int height, const SDL_Rect& area) { return width <= area.w && height <= area.h; }

// The largest scale up to `scale` whose window fits `area`; 1 if none does.
int fittingScale(int scale, const SDL_Rect& area) {
    while (scale > 1 && !fits(BASE_WIDTH * scale, BASE_HEIGHT * scale, area)) --scale;
    return scale;
}

// The display whose usable area holds the whole window at a remembered place, if one does:
// a display unplugged since, or a smaller one, leaves the window to be centred.
std::optional<int> displayHolding(const WindowPosition& at, int width, int height) {
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        const SDL_Rect usable = usableBounds(i);
        if (at.x >= usable.x && at.y >= usable.y && at.x + width <= usable.x + usable.w &&
            at.y + height <= usable.y + usable.h)
            return i;
    }
    return std::nullopt;
}

// Where and how large the window opens: a scale asked for, lowered to fit the display with
// a note saying so; else the remembered size if it fits, else the opening size for the
// display (platform/fit.h; the frame is not known before the window is up); at the
// remembered place if the window lies on a display there, else centred on the first.
struct Placement {
    int x = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    int y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    int width = BASE_WIDTH;
    int height = BASE_HEIGHT;
    bool remembered = false;  // at the remembered place
};

Placement placement(const DisplaySettings& settings, std::string& note) {
    Placement p;
    const SDL_Rect usable = usableBounds(0);
    if (settings.scale > 0) {
        const int scale = fittingScale(settings.scale, usable);
        if (scale != settings.scale)
            note = "--scale " + std::to_string(settings.scale) + " does not fit the display (" +
                   std::to_string(usable.w) + " x " + std::to_string(usable.h) +
                   " usable): the window opens at --scale " + std::to_string(scale);
        p.width = BASE_WIDTH * scale;
        p.height = BASE_HEIGHT * scale;
    } else if (settings.size && fits(settings.size->width, settings.size->height, usable)) {
        p.width = settings.size->width;
        p.height = settings.size->height;
    } else {
        const Extent size = openingSize({usable.w, usable.h}, std::nullopt);
        p.width = size.width;
        p.height = size.height;
    }
    if (settings.position && displayHolding(*settings.position, p.width, p.height)) {
        p.x = settings.position->x;
        p.y = settings.position->y;
        p.remembered = true;
    }
    return p;
}

void setIcon(SDL_Window* window) {
    std::vector<std::uint32_t> pixels = roomCornerIcon();
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), ICON_SIZE, ICON_SIZE, 32,
                                                           ICON_SIZE * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// Surfaces the scaler's 0xAARRGGBB words can be written into as they are.
bool takesFrameWords(const SDL_Surface* surface) {
    return surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
           surface->format->format == SDL_PIXELFORMAT_RGB888;
}

// The parts of a width x height area around the picture.
int borderRects(int width, int height, const Rect& picture, SDL_Rect out[4]) {
    int n = 0;
    auto add = [&](int x, int y, int w, int h) {
        if (w > 0 && h > 0) out[n++] = {x, y, w, h};
    };
    add(0, 0, width, picture.y);
    add(0, picture.y + picture.h, width, height - picture.y - picture.h);
    add(0, picture.y, picture.x, picture.h);
    add(picture.x + picture.w, picture.y, width - picture.x - picture.w, picture.h);
    return n;
}

}  // namespace

std::unique_ptr<Display> Display::open(const DisplaySettings& settings, std::string& error,
                                       std::string& note) {
    const Placement p = placement(settings, note);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(TITLE, p.x, p.y, p.width, p.height, flags);
    if (!window) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, BASE_WIDTH / 4, BASE_HEIGHT / 4);
    setIcon(window);
    auto display = std::unique_ptr<Display>(new Display(window));
    // Opened in full screen, the window's own size and place are those it will have when it
    // leaves full screen.
    display->windowed_ = {p.width, p.height};
    if (p.remembered) display->windowedAt_ = WindowPosition{p.x, p.y};
    return display;
}

Display::Display(SDL_Window* window)
    : window_(window),
      frame_(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT),
      scaler_(SCREEN_WIDTH, SCREEN_HEIGHT) {
    noteRefreshRate();
}

WindowPlace Display::place() const {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                      SDL_WINDOW_FULLSCREEN_DESKTOP;
    // As a window now, the frame's place is taken afresh: the window manager may have told its
    // borders only after the last move.
    if (windowedAt_ && windowedNow()) return {windowed_, framePlace(), full};
    return {windowed_, windowedAt_, full};
}

bool Display::windowedNow() const {
    return !(SDL_GetWindowFlags(window_) &
             (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED));
}

// SDL places the inside of a window; a window manager puts the frame where the window was
// opened at (the window's gravity), so the frame's corner is what is kept and opened at.
WindowPosition Display::framePlace() const {
    WindowPosition at;
    SDL_GetWindowPosition(window_, &at.x, &at.y);
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
        at.x -= left;
        at.y -= top;
    }
    return at;
}

// The size and place of the window as a window: not in full screen, not maximised.
void Display::noteWindowed() {
    if (!windowedNow()) return;
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
    windowedAt_ = framePlace();
}

Display::~Display() { SDL_DestroyWindow(window_); }

void Display::noteRefreshRate() {
    SDL_DisplayMode mode{};
    int hz = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate
                                                                                    : FALLBACK_REFRESH_HZ;
    refreshInterval_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / hz));
}

bool Display::show(const Picture& picture, TimePoint now) {
    if (shown_) *shown_ = picture;
    else shown_ = std::make_unique<Picture>(picture);
    frameStale_ = true;
    drawPending_ = true;
    return flush(now);
}

bool Display::settle(TimePoint now) {
    if (titleBackAt_ && now >= *titleBackAt_) {
        SDL_SetWindowTitle(window_, TITLE);
        titleBackAt_.reset();
        notice_.clear();
        if (shown_) drawPending_ = true;
    }
    return flush(now);
}

std::optional<Display::TimePoint> Display::deadline() const {
    std::optional<TimePoint> when = titleBackAt_;
    if (drawPending_ && !hidden_ && shown_) {
        TimePoint drawAt = lastDraw_ + refreshInterval_;
        if (!when || drawAt < *when) when = drawAt;
    }
    return when;
}

bool Display::flush(TimePoint now) {
    if (!drawPending_ || hidden_ || !shown_ || now < lastDraw_ + refreshInterval_) return false;
    draw(now);
    return true;
}

void Display::draw(TimePoint now) {
    drawPending_ = false;
    lastDraw_ = now;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    if (frameStale_) {
        convertFrame(*shown_, std::span<std::uint32_t>(frame_));
        frameStale_ = false;
    }
    // Only the picture goes to the screen when the border around it is as it was.
    const std::optional<Rect> picture = paint(surface);
    if (picture) {
        const SDL_Rect area{picture->x, picture->y, picture->w, picture->h};
        SDL_UpdateWindowSurfaceRects(window_, &area, 1);
    } else {
        SDL_UpdateWindowSurface(window_);
    }
    drawnWidth_ = surface->w;
    drawnHeight_ = surface->h;
}

SDL_Surface* Display::stagingFor(const SDL_Surface* surface) {
    if (!staging_ || staging_->w != surface->w || staging_->h != surface->h)
        staging_.reset(
            SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888));
    return staging_.get();
}

// The picture into the surface: the letterbox border in the border colour (with a notice in
// it), unless the surface holds that border already, and the frame scaled into the rest.
// Surfaces of another pixel format go through a staging surface. The picture's rectangle
// when only it was painted.
std::optional<Rect> Display::paint(SDL_Surface* surface) {
    SDL_Surface* target = takesFrameWords(surface) ? surface : stagingFor(surface);
    if (!target) return std::nullopt;
    const Rect picture = letterbox(target->w, target->h);
    const Border border{surface, target->w, target->h, shown_->borderColor, notice_};
    const bool borderKept = target == surface && border_ == border;
    if (!borderKept) {
        SDL_Rect rects[4];
        const Rgb edge = rgbOf(shown_->borderColor);
        SDL_FillRects(target, rects, borderRects(target->w, target->h, picture, rects),
                      SDL_MapRGB(target->format, edge.r, edge.g, edge.b));
    }
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    const std::size_t pitch = static_cast<std::size_t>(target->pitch) / 4;
    auto* pixels = static_cast<std::uint32_t*>(target->pixels);
    scaler_.scale(frame_.data(), pixels + static_cast<std::size_t>(picture.y) * pitch + picture.x, pitch,
                  picture.w, picture.h);
    if (!borderKept && !notice_.empty())
        drawNotice(pixels, pitch, noticeBar(target->w, target->h, picture), picture.h, notice_,
                   noticeInk(shown_->borderColor));
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (target != surface) SDL_BlitSurface(target, nullptr, surface, nullptr);
    border_ = border;
    if (borderKept) return picture;
    return std::nullopt;
}

// After an exposure the window surface still holds the picture unless the window changed
// size meanwhile.
void Display::repaint() {
    if (hidden_ || !shown_) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface && surface->w == drawnWidth_ && surface->h == drawnHeight_) SDL_UpdateWindowSurface(window_);
    else drawPending_ = true;
}

void Display::windowEvent(const SDL_WindowEvent& event) {
    // Whatever happened to the window, its surface may no longer hold the border.
    border_.reset();
    switch (event.event) {
        case SDL_WINDOWEVENT_EXPOSED: repaint(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            drawPending_ = true;
            noteWindowed();
            break;
        case SDL_WINDOWEVENT_MOVED: noteWindowed(); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            hidden_ = false;
            drawPending_ = true;
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: noteRefreshRate(); break;
        default: break;
    }
}

void Display::toggleFullscreen() {
    border_.reset();
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // The borders are known by now; in full screen there are none to take off.
    if (!full && windowedAt_) noteWindowed();
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Display::messageSeen() const {
    if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) return true;
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    const Rect picture = letterbox(width, height);
    return noticeFits(noticeBar(width, height, picture), picture.h);
}

void Display::announce(const std::string& message, TimePoint now) {
    SDL_SetWindowTitle(window_, (std::string(TITLE) + " - " + message).c_str());
    titleBackAt_ = now + MESSAGE_TIME;
    notice_ = message;
    if (shown_) drawPending_ = true;
}
