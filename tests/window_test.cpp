// The SDL window back end: its bell, and the window itself under SDL's offscreen (dummy) video
// driver: the colours it shows, the keys it delivers, Print Screen, Alt codes, game
// controllers, closing, and a flood of key events. The host-free units it uses (the fit, the
// scaler, the key queue, screenshot names, the icon) have tests of their own.
#ifdef VORNHAM_WINDOW

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/display/fit.h"
#include "platform/display/frame.h"
#include "platform/images/png.h"
#include "platform/input/gamepad.h"
#include "platform/input/key_queue.h"
#include "platform/input/keymap.h"
#include "platform/run/scripted_platform.h"
#include "platform/sdl/bell.h"
#include "platform/sdl/window.h"
#include "platform/window/window_core.h"
#include "services/screen.h"
#include "temp_folder.h"

// ---- The bell ---------------------------------------------------------------------------

namespace {

// Waits (a few seconds at most) for a beep's thread to finish.
void waitForQuiet(const Bell& bell) {
    for (int i = 0; i < 500 && bell.sounding(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

TEST(Bell, OpensTheSoundDeviceForABeepAndClosesItAfterwards) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Bell bell;
    bell.ring();
    // A second ring while the first sounds adds no second beep and no second device.
    bell.ring();
    EXPECT_EQ(bell.rings(), 2);
    waitForQuiet(bell);
    EXPECT_FALSE(bell.sounding());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(Bell, IsSilentWithoutASoundDevice) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Bell bell;
    bell.ring();
    waitForQuiet(bell);
    bell.ring();
    EXPECT_EQ(bell.rings(), 2);
    EXPECT_FALSE(bell.sounding()) << "no device: the second ring starts nothing";
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// A sound system whose default device does not exist, as on a machine with no sound card:
// ALSA's library reports it on standard error unless told otherwise. The configuration names
// an unknown device, so that the test means the same on a machine that has a card.
TEST(Bell, ASoundSystemWithoutItsDeviceWritesNothingToStandardError) {
    TempFolder folder;
    const auto config = folder.path() / "asound.conf";
    std::ofstream(config) << "pcm.!default { type plug slave.pcm \"vornham_no_such_device\" }\n";
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    testing::internal::CaptureStderr();
    {
        Bell bell;
        bell.ring();
        waitForQuiet(bell);
    }
    const std::string written = testing::internal::GetCapturedStderr();
    unsetenv("ALSA_CONFIG_PATH");
    EXPECT_EQ(written, "");
}

// The sound device can take a tenth of a second to open; the game's thread must not wait for
// it. A beep that holds until the test lets it go shows where it runs and that ring returned
// before it was over.
TEST(Bell, TheBeepPlaysOnItsOwnThreadAndABurstIsOneBeep) {
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
    int beeps = 0;
    std::thread::id beepThread;
    Bell bell([&](const std::atomic<bool>&) {
        std::unique_lock<std::mutex> held(lock);
        ++beeps;
        beepThread = std::this_thread::get_id();
        changed.notify_all();
        changed.wait_for(held, std::chrono::seconds(5), [&] { return released; });
        return true;
    });
    bell.ring();
    bell.ring();
    bell.ring();
    {
        std::unique_lock<std::mutex> held(lock);
        changed.wait_for(held, std::chrono::seconds(5), [&] { return beeps > 0; });
        EXPECT_TRUE(bell.sounding()) << "ring waited for the beep to end";
        EXPECT_NE(beepThread, std::this_thread::get_id());
        released = true;
        changed.notify_all();
    }
    waitForQuiet(bell);
    EXPECT_EQ(beeps, 1);
    bell.ring();
    waitForQuiet(bell);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(bell.rings(), 4);
}

TEST(Bell, GoingAwayCutsABeepShort) {
    std::atomic<bool> stopped{false};
    {
        Bell bell([&](const std::atomic<bool>& stop) {
            for (int i = 0; i < 500 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            stopped = stop.load();
            return true;
        });
        bell.ring();
    }
    EXPECT_TRUE(stopped);
}

// ---- The window -------------------------------------------------------------------------

TEST(OpenWindowPlatform, WithoutADisplaySaysSoInsteadOfShowingNothing) {
    // SDL would settle for its offscreen driver; a window that nobody sees is refused.
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) unsetenv(name);
    std::string error;
    std::unique_ptr<Platform> platform = openWindowPlatform({}, error);
    EXPECT_FALSE(platform);
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { open({}); }

    void open(WindowOptions options) {
        platform_.reset();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The dummy driver's window never has the focus, without which SDL drops the game
        // controllers' events.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        options.shotDir = shots_.path().string();
        options.scale = 1;
        openAsAsked(options);
    }

    // The SDL window behind the window core, opened as `options` say.
    void openAsAsked(const WindowOptions& options) {
        platform_.reset();
        std::string error;
        std::unique_ptr<SdlWindow> host = SdlWindow::open(options, error);
        ASSERT_TRUE(host) << error;
        host_ = host.get();
        platform_ = std::make_unique<WindowCore>(std::move(host), options);
    }

    WindowCore& platform() { return *platform_; }
    SdlWindow& host() { return *host_; }
    SDL_Window* window() { return host_->window(); }

    void pushKey(Uint32 type, SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(window());
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void press(SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
        pushKey(SDL_KEYDOWN, scancode, mod);
        pushKey(SDL_KEYUP, scancode, mod);
    }
    void pushText(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = SDL_GetWindowID(window());
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void pushWindowEvent(SDL_WindowEventID what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window());
        e.window.event = static_cast<Uint8>(what);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    // Every key event now deliverable, without waiting.
    std::vector<KeyEvent> drain() {
        std::vector<KeyEvent> keys;
        while (std::optional<KeyEvent> key = platform().nextKey(Wait::no)) keys.push_back(*key);
        return keys;
    }

    // The colour the window shows at frame pixel (x, y), found at the centre of the window
    // pixels that cover it.
    Rgb shownAt(int x, int y) {
        SDL_Surface* surface = SDL_GetWindowSurface(window());
        EXPECT_TRUE(surface);
        if (!surface) return {};
        Rect picture = letterbox(surface->w, surface->h);
        int wx = picture.x + static_cast<int>((x + 0.5) * picture.w / SCREEN_WIDTH);
        int wy = picture.y + static_cast<int>((y + 0.5) * picture.h / SCREEN_HEIGHT);
        return windowPixel(wx, wy);
    }
    Rgb windowPixel(int wx, int wy) {
        SDL_Surface* surface = SDL_GetWindowSurface(window());
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + wy * surface->pitch;
        Uint32 pixel = reinterpret_cast<Uint32*>(row)[wx];
        Rgb c;
        SDL_GetRGB(pixel, surface->format, &c.r, &c.g, &c.b);
        return c;
    }

    TempFolder shots_;
    std::unique_ptr<WindowCore> platform_;
    SdlWindow* host_ = nullptr;  // platform_'s
};

// The corridor's colours: attribute 0 in EGA colour 14 (the walls), 9 the ceiling, 10 the
// floor, 15 the edges, each in a block large enough to have pixels well inside it.
std::unique_ptr<Screen> corridorScreen() {
    auto s = std::make_unique<Screen>();
    s->palette[0] = 14;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            s->at(x, y) = y < 100 ? 9 : y >= 250 ? 10 : (x >= 300 && x < 340) ? 15 : 0;
    return s;
}

constexpr Rgb WALL{170, 170, 85};
constexpr Rgb CEILING{85, 85, 255};
constexpr Rgb FLOOR{85, 255, 85};
constexpr Rgb WHITE{255, 255, 255};

}  // namespace

// The window is called what the desktop entry calls the game.
TEST_F(WindowTest, TheTitleIsTheNameOfTheDesktopEntry) {
    const std::string entry =
        fileText(std::filesystem::path(VORNHAM_SOURCE_DIR) / "data" / "io.github.vornham.vornham.desktop");
    const std::size_t name = entry.find("\nName=");
    ASSERT_NE(name, std::string::npos);
    const std::size_t end = entry.find('\n', name + 1);
    EXPECT_EQ(SDL_GetWindowTitle(window()), entry.substr(name + 6, end - name - 6));
}

TEST_F(WindowTest, ShowsTheCorridorColours) {
    auto screen = corridorScreen();
    platform().present(*screen);
    EXPECT_EQ(shownAt(320, 50), CEILING);
    EXPECT_EQ(shownAt(100, 175), WALL);
    EXPECT_EQ(shownAt(600, 175), WALL);
    EXPECT_EQ(shownAt(320, 175), WHITE);
    EXPECT_EQ(shownAt(320, 300), FLOOR);
    EXPECT_EQ(shownAt(0, 0), CEILING);
    EXPECT_EQ(shownAt(639, 349), FLOOR);
}

TEST_F(WindowTest, ChangingPaletteEntryZeroRecoloursTheBackground) {
    auto screen = corridorScreen();
    platform().present(*screen);
    screen->palette[0] = 0;
    platform().present(*screen);
    // The second picture may be held for the next refresh; a brief wait draws it.
    platform().nextKey(Wait::briefly);
    EXPECT_EQ(shownAt(100, 175), (Rgb{0, 0, 0}));
    EXPECT_EQ(shownAt(320, 50), CEILING);
}

TEST_F(WindowTest, AnUnchangedScreenIsNotDrawnAgain) {
    // As in a run, the pictures come through the scripted layer, which passes on only changes.
    ScriptedPlatform run(platform(), {}, writePicturePng);
    auto screen = corridorScreen();
    run.present(*screen);
    // Let the window's own events (shown, exposed) have their redraw first.
    run.nextKey(Wait::briefly);
    SDL_Surface* surface = SDL_GetWindowSurface(window());
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 1, 2, 3));
    run.present(*screen);
    run.nextKey(Wait::briefly);
    EXPECT_EQ(shownAt(320, 50), (Rgb{1, 2, 3}));
    for (int y = 40; y < 60; ++y)
        for (int x = 310; x < 330; ++x) screen->at(x, y) = 10;
    run.present(*screen);
    run.nextKey(Wait::briefly);
    EXPECT_EQ(shownAt(320, 50), FLOOR);
}

TEST_F(WindowTest, AMinimisedWindowIsDrawnOnlyWhenRestored) {
    auto screen = corridorScreen();
    platform().present(*screen);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    platform().nextKey(Wait::briefly);
    SDL_Surface* surface = SDL_GetWindowSurface(window());
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 1, 2, 3));
    screen->palette[0] = 0;
    platform().present(*screen);
    platform().nextKey(Wait::briefly);
    EXPECT_EQ(shownAt(100, 175), (Rgb{1, 2, 3}));
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    platform().nextKey(Wait::briefly);
    EXPECT_EQ(shownAt(100, 175), (Rgb{0, 0, 0}));
    EXPECT_EQ(shownAt(320, 300), FLOOR);
}

TEST_F(WindowTest, AWiderWindowLetterboxesThePicture) {
    auto screen = corridorScreen();
    platform().present(*screen);
    SDL_SetWindowSize(window(), 1000, 480);
    platform().nextKey(Wait::briefly);
    SDL_Surface* surface = SDL_GetWindowSurface(window());
    ASSERT_EQ(surface->w, 1000);
    EXPECT_EQ(windowPixel(90, 240), (Rgb{0, 0, 0}));
    EXPECT_EQ(windowPixel(910, 240), (Rgb{0, 0, 0}));
    EXPECT_EQ(shownAt(100, 175), WALL);
    EXPECT_EQ(shownAt(320, 50), CEILING);
}

// A new picture with the same border paints and sends only itself; a new border colour paints
// the bars again.
TEST_F(WindowTest, ANewPictureLeavesTheBarsAloneUntilTheBorderChanges) {
    auto screen = corridorScreen();
    platform().present(*screen);
    SDL_SetWindowSize(window(), 1000, 480);
    platform().nextKey(Wait::briefly);
    SDL_Surface* surface = SDL_GetWindowSurface(window());
    const SDL_Rect bar{0, 0, 100, 480};
    SDL_FillRect(surface, &bar, SDL_MapRGB(surface->format, 1, 2, 3));
    screen->palette[0] = 0;
    platform().present(*screen);
    platform().nextKey(Wait::briefly);
    EXPECT_EQ(windowPixel(50, 240), (Rgb{1, 2, 3}));
    EXPECT_EQ(shownAt(100, 175), (Rgb{0, 0, 0}));
    screen->borderColor = 1;
    platform().present(*screen);
    platform().nextKey(Wait::briefly);
    EXPECT_EQ(windowPixel(50, 240), (Rgb{0, 0, 170}));
}

// In full screen the title cannot be seen: a saved shot is also said in the bar beside the
// picture, and never over it.
TEST_F(WindowTest, ASavedShotIsSaidInTheLetterboxNotOverThePicture) {
    auto screen = corridorScreen();
    platform().present(*screen);
    SDL_SetWindowSize(window(), 1000, 480);
    platform().nextKey(Wait::briefly);
    press(SDL_SCANCODE_F12);
    EXPECT_TRUE(drain().empty());
    platform().nextKey(Wait::briefly);
    SDL_Surface* surface = SDL_GetWindowSurface(window());
    ASSERT_EQ(surface->w, 1000);
    const Rect picture = letterbox(surface->w, surface->h);
    int ink = 0;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < picture.x; ++x) ink += windowPixel(x, y) == WHITE;
    EXPECT_GT(ink, 50) << "no notice in the left bar";
    for (int x = picture.x + picture.w; x < surface->w; ++x)
        for (int y = 0; y < surface->h; y += 5) ASSERT_EQ(windowPixel(x, y), (Rgb{0, 0, 0}));
    for (int y = 0; y < SCREEN_HEIGHT; y += 7)
        for (int x = 0; x < SCREEN_WIDTH; x += 7) {
            const Rgb want = y < 100 ? CEILING : y >= 250 ? FLOOR : (x >= 300 && x < 340) ? WHITE : WALL;
            ASSERT_EQ(shownAt(x, y), want) << x << ", " << y;
        }
}

// Full screen on a screen of the picture's own shape (the dummy display is 1024 x 768) leaves
// no letterbox to write in: there the bell says that a shot was taken, and only there.
TEST_F(WindowTest, ASavedShotRingsTheBellWhereNoMessageCanBeSeen) {
    auto screen = corridorScreen();
    platform().present(*screen);
    press(SDL_SCANCODE_F12);
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(host().bellRings(), 0);
    press(SDL_SCANCODE_RETURN, KMOD_LALT);
    EXPECT_TRUE(drain().empty());
    ASSERT_NE(SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN, 0u);
    press(SDL_SCANCODE_F12);
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(host().bellRings(), 1);
    EXPECT_EQ(shots_.files().size(), 2u);
}

// The notice goes when the title comes back.
TEST_F(WindowTest, TheNoticeGoesWithTheMessage) {
    std::string error, note;
    std::unique_ptr<Display> display = Display::open({}, error, note);
    ASSERT_TRUE(display) << error;
    SDL_SetWindowSize(display->window(), 1000, 480);
    const auto start = std::chrono::steady_clock::now();
    auto screen = corridorScreen();
    display->show(*screen, start);
    display->announce("saved vornham-20240307-090503.png", start + std::chrono::seconds(1));
    auto inkInBar = [&] {
        SDL_Surface* surface = SDL_GetWindowSurface(display->window());
        int ink = 0;
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < letterbox(surface->w, surface->h).x; ++x) {
                auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
                Rgb c;
                SDL_GetRGB(reinterpret_cast<Uint32*>(row)[x], surface->format, &c.r, &c.g, &c.b);
                ink += c == WHITE;
            }
        return ink;
    };
    display->settle(start + std::chrono::seconds(2));
    EXPECT_GT(inkInBar(), 50);
    EXPECT_NE(std::string(SDL_GetWindowTitle(display->window())).find("saved"), std::string::npos);
    display->settle(start + std::chrono::seconds(10));
    EXPECT_EQ(inkInBar(), 0);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(display->window())).find("saved"), std::string::npos);
}

// ---- Where the window opens, and where it stood -----------------------------------------
// SDL's dummy display is 1024 x 768.

TEST_F(WindowTest, AScaleThatDoesNotFitTheDisplayIsLoweredWithOneLine) {
    for (auto [scale, width, note] : {std::tuple{2, 640, true}, {1, 640, false}}) {
        WindowOptions options;
        testing::internal::CaptureStderr();
        platform_.reset();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        options.scale = scale;
        openAsAsked(options);
        ASSERT_TRUE(platform_);
        const std::string err = testing::internal::GetCapturedStderr();
        int w = 0, h = 0;
        SDL_GetWindowSize(window(), &w, &h);
        EXPECT_EQ(w, width) << "--scale " << scale;
        EXPECT_EQ(h, width * 3 / 4);
        if (note) {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_NE(err.find("--scale 2"), std::string::npos) << err;
            EXPECT_NE(err.find("--scale 1"), std::string::npos) << err;
        } else {
            EXPECT_EQ(err, "");
        }
    }
}

TEST_F(WindowTest, ARememberedSizeAndPlaceAreTakenWhenTheyFit) {
    const struct {
        std::optional<WindowSize> size;
        std::optional<WindowPosition> position;
        int scale;
        WindowSize opened;
        WindowPosition at;
    } cases[] = {
        {WindowSize{800, 600}, WindowPosition{10, 20}, 0, {800, 600}, {10, 20}},
        // A scale asked for wins over the remembered size.
        {WindowSize{800, 600}, WindowPosition{10, 20}, 1, {640, 480}, {10, 20}},
        // Too large for the display: the size that suits it (the dummy display is 1024 x 768,
        // room for 700 rows), at the place if it fits there.
        {WindowSize{2000, 1500}, WindowPosition{0, 0}, 0, {933, 700}, {0, 0}},
        {WindowSize{2000, 1500}, WindowPosition{500, 500}, 0, {933, 700}, {45, 34}},
        // A place off the display (one unplugged since): centred.
        {WindowSize{800, 600}, WindowPosition{5000, 20}, 0, {800, 600}, {112, 84}},
        {WindowSize{800, 600}, WindowPosition{300, 300}, 0, {800, 600}, {112, 84}},
        {std::nullopt, std::nullopt, 0, {933, 700}, {45, 34}},
    };
    for (const auto& c : cases) {
        WindowOptions options;
        options.size = c.size;
        options.position = c.position;
        platform_.reset();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        options.scale = c.scale;
        openAsAsked(options);
        ASSERT_TRUE(platform_);
        WindowSize size;
        WindowPosition at;
        SDL_GetWindowSize(window(), &size.width, &size.height);
        SDL_GetWindowPosition(window(), &at.x, &at.y);
        EXPECT_EQ(size, c.opened) << (c.size ? c.size->width : 0);
        EXPECT_EQ(at, c.at) << (c.position ? c.position->x : -1);
    }
}

TEST_F(WindowTest, ClosingTellsWhereTheWindowStoodAsAWindow) {
    std::optional<WindowPlace> told;
    WindowOptions options;
    options.closing = [&](const WindowPlace& place) { told = place; };
    open(options);
    SDL_SetWindowSize(window(), 700, 500);
    SDL_SetWindowPosition(window(), 30, 40);
    platform().nextKey(Wait::no);
    // Full screen changes the size, but the window's own size is the one to come back to.
    press(SDL_SCANCODE_RETURN, KMOD_LALT);
    platform().nextKey(Wait::no);
    platform_.reset();
    ASSERT_TRUE(told);
    EXPECT_EQ(told->size, (WindowSize{700, 500}));
    EXPECT_EQ(told->position, (WindowPosition{30, 40}));
    EXPECT_TRUE(told->fullscreen);
}

TEST_F(WindowTest, AKeyWithItsTextArrivesOnce) {
    // SDL reports a typed letter twice: as the key going down and as text.
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_H);
    pushText("h");
    pushKey(SDL_KEYUP, SDL_SCANCODE_H);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_X, KMOD_LSHIFT);
    pushText("X");
    press(SDL_SCANCODE_SPACE);
    pushText(" ");
    EXPECT_EQ(drain(), (std::vector<KeyEvent>{KeyEvent::character('h'), KeyEvent::character('X'),
                                              KeyEvent::character(' ')}));
}

TEST_F(WindowTest, CursorEditingAndFunctionKeys) {
    press(SDL_SCANCODE_UP);
    press(SDL_SCANCODE_LEFT);
    press(SDL_SCANCODE_DELETE);
    press(SDL_SCANCODE_F1);
    press(SDL_SCANCODE_F12, KMOD_LSHIFT);
    press(SDL_SCANCODE_F3, KMOD_LALT);
    press(SDL_SCANCODE_TAB, KMOD_LSHIFT);
    press(SDL_SCANCODE_RETURN);
    press(SDL_SCANCODE_ESCAPE);
    press(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(drain(),
              (std::vector<KeyEvent>{KeyEvent::extended(72), KeyEvent::extended(75), KeyEvent::extended(83),
                                     KeyEvent::extended(59), KeyEvent::extended(136), KeyEvent::extended(106),
                                     KeyEvent::extended(15), KeyEvent::character(13), KeyEvent::character(27),
                                     KeyEvent::character(8)}));
}

TEST_F(WindowTest, CtrlAndAltKeysAreNotAlsoTyped) {
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_C, KMOD_LCTRL);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_LALT);
    pushText("a");  // as X11 reports Alt+a
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_1, KMOD_LALT);
    pushText("1");
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_B);
    pushText("b");
    EXPECT_EQ(drain(), (std::vector<KeyEvent>{KeyEvent::character(3), KeyEvent::extended(30),
                                              KeyEvent::extended(120), KeyEvent::character('b')}));
}

TEST_F(WindowTest, RightAltTypesWhenTheLayoutMakesItAltGr) {
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_RALT, KMOD_RALT);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_Q, KMOD_RALT);
    pushText("@");  // a German layout
    pushKey(SDL_KEYUP, SDL_SCANCODE_Q, KMOD_RALT);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_RALT);
    pushText("a");                                    // no character of its own: Alt+A
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_C, KMOD_RALT);  // no text at all: Alt+C
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_D);
    pushText("d");
    EXPECT_EQ(drain(), (std::vector<KeyEvent>{KeyEvent::character('@'), KeyEvent::extended(30),
                                              KeyEvent::extended(46), KeyEvent::character('d')}));
}

TEST_F(WindowTest, CtrlPauseIsCtrlBreakAndAltEnterDeliversNothing) {
    press(SDL_SCANCODE_PAUSE, KMOD_LCTRL);
    press(SDL_SCANCODE_PAUSE);
    press(SDL_SCANCODE_RETURN, KMOD_LALT);  // switches full screen instead
    EXPECT_EQ(drain(), (std::vector<KeyEvent>{KeyEvent::breakKey()}));
    EXPECT_NE(SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN, 0u);
    press(SDL_SCANCODE_RETURN, KMOD_LALT);
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(WindowTest, TypedCharactersGoThroughCodePage437) {
    pushText("\xC3\xA9");      // é
    pushText("\xC2\xB0");      // °
    pushText("\xE2\x82\xAC");  // the euro sign has no code
    pushText("ab");
    EXPECT_EQ(drain(), (std::vector<KeyEvent>{KeyEvent::character(130), KeyEvent::character(248),
                                              KeyEvent::character('a'), KeyEvent::character('b')}));
}

TEST_F(WindowTest, KeypadFollowsNumLock) {
    press(SDL_SCANCODE_KP_8);                           // Num Lock off: Up
    press(SDL_SCANCODE_KP_3);                           // PgDn
    press(SDL_SCANCODE_KP_PERIOD);                      // Del
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_KP_8, KMOD_NUM);  // Num Lock on: a digit, as text
    pushText("8");
    press(SDL_SCANCODE_KP_4, KMOD_NUM | KMOD_LSHIFT);  // Shift inverts it: Left
    press(SDL_SCANCODE_KP_ENTER);
    EXPECT_EQ(drain(), (std::vector<KeyEvent>{KeyEvent::extended(72), KeyEvent::extended(81),
                                              KeyEvent::extended(83), KeyEvent::character('8'),
                                              KeyEvent::extended(75), KeyEvent::character(13)}));
}

TEST_F(WindowTest, AltWithAKeypadNumberTypesThatCodeOnRelease) {
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT);
    for (auto [key, text] :
         {std::pair{SDL_SCANCODE_KP_1, "1"}, {SDL_SCANCODE_KP_3, "3"}, {SDL_SCANCODE_KP_0, "0"}}) {
        pushKey(SDL_KEYDOWN, key, KMOD_LALT | KMOD_NUM);
        pushText(text);
        pushKey(SDL_KEYUP, key, KMOD_LALT | KMOD_NUM);
    }
    EXPECT_TRUE(drain().empty());
    pushKey(SDL_KEYUP, SDL_SCANCODE_LALT, KMOD_NONE);
    // The PC keeps the low byte: 2 + 5 + 9 is 259, which types 3.
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT);
    for (SDL_Scancode key : {SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_9}) press(key, KMOD_LALT);
    pushKey(SDL_KEYUP, SDL_SCANCODE_LALT, KMOD_NONE);
    EXPECT_EQ(drain(), (std::vector<KeyEvent>{KeyEvent::character(130), KeyEvent::character(3)}));
}

TEST_F(WindowTest, LosingTheFocusDropsAHalfTypedAltCode) {
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT);
    press(SDL_SCANCODE_KP_6, KMOD_LALT);
    press(SDL_SCANCODE_KP_5, KMOD_LALT);
    // SDL releases the held keys just before it reports the focus gone.
    pushKey(SDL_KEYUP, SDL_SCANCODE_LALT, KMOD_NONE);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    press(SDL_SCANCODE_KP_6);
    EXPECT_EQ(drain(), (std::vector<KeyEvent>{KeyEvent::extended(77)}));
}

// Plain F2 and F3 are the window's (speech on and off, the whole screen said again); with a
// modifier they are the game's.
TEST_F(WindowTest, F2AndF3AreTheWindowsSpeechKeysAndDeliverNothing) {
    NarrationLink link;
    int described = 0;
    link.describeScreen = [&] { ++described; };
    WindowOptions options;
    options.scale = 1;
    options.shotDir = shots_.path().string();
    options.speech = &link;
    openAsAsked(options);
    press(SDL_SCANCODE_F2);
    press(SDL_SCANCODE_F3);
    press(SDL_SCANCODE_F3);
    press(SDL_SCANCODE_F2, KMOD_LSHIFT);
    press(SDL_SCANCODE_F3, KMOD_LCTRL);
    EXPECT_EQ(drain(), (std::vector<KeyEvent>{KeyEvent::extended(85), KeyEvent::extended(96)}));
    EXPECT_EQ(described, 2);
    EXPECT_NE(link.sink, nullptr);
}

// Print Screen and F12 (which no desktop takes for itself) save a shot; neither reaches the
// game, so F12 does nothing in the corridor or the line editor and does not answer the key prompt.
TEST_F(WindowTest, PrintScreenAndF12SaveThePictureAndDeliverNothing) {
    auto screen = corridorScreen();
    platform().present(*screen);
    press(SDL_SCANCODE_PRINTSCREEN);
    press(SDL_SCANCODE_F12);
    press(SDL_SCANCODE_PRINTSCREEN, KMOD_LSHIFT);
    // With Ctrl, Shift or Alt they are keys of the game's.
    press(SDL_SCANCODE_PRINTSCREEN, KMOD_LCTRL);
    press(SDL_SCANCODE_F12, KMOD_LSHIFT);
    press(SDL_SCANCODE_F12, KMOD_LCTRL);
    press(SDL_SCANCODE_F12, KMOD_LALT);
    EXPECT_EQ(drain(), (std::vector<KeyEvent>{KeyEvent::extended(114), KeyEvent::extended(136),
                                              KeyEvent::extended(138), KeyEvent::extended(140)}));
    std::vector<std::string> files = shots_.files();
    ASSERT_EQ(files.size(), 3u);
    for (const std::string& name : files) {
        EXPECT_EQ(name.rfind("vornham-", 0), 0u) << name;
        std::ifstream png(shots_ / name, std::ios::binary);
        char signature[8] = {};
        png.read(signature, 8);
        EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    }
    EXPECT_NE(std::string(SDL_GetWindowTitle(window())).find("saved vornham-"), std::string::npos);
}

TEST_F(WindowTest, AShotThatCannotBeWrittenSaysWhyInTheTitle) {
    auto screen = corridorScreen();
    platform().present(*screen);
    std::filesystem::remove_all(shots_.path());
    press(SDL_SCANCODE_PRINTSCREEN);
    EXPECT_TRUE(drain().empty());
    EXPECT_NE(std::string(SDL_GetWindowTitle(window())).find("screenshot failed"), std::string::npos);
}

// ---- Game controllers, as SDL's virtual joysticks --------------------------------------

namespace {

// A pad of the common layout, its buttons and axes numbered as SDL's game controllers name
// them. SDL must be up with its joysticks for as long as it lives.
class VirtualPad {
public:
    VirtualPad() {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index);
        EXPECT_TRUE(joystick_) << SDL_GetError();
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;
    ~VirtualPad() { unplug(); }

    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
    }
    void axis(SDL_GameControllerAxis a, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, a, value); }
    void unplug() {
        if (!joystick_) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }

private:
    SDL_Joystick* joystick_ = nullptr;
};

// Lets the window take SDL's events until `done` holds (two seconds at most).
template <typename Done>
void pumpUntil(Platform& platform, Done done) {
    for (int i = 0; i < 200 && !done(); ++i) {
        platform.nextKey(Wait::no);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

TEST_F(WindowTest, AGameControllerPluggedInPlaysAsTheKeys) {
    VirtualPad pad;
    pumpUntil(platform(), [&] { return host().padsOpen() == 1; });
    ASSERT_EQ(host().padsOpen(), 1);
    // The player is told what the buttons do.
    EXPECT_NE(std::string(SDL_GetWindowTitle(window())).find("Pad:"), std::string::npos);
    const struct {
        SDL_GameControllerButton button;
        std::vector<KeyEvent> keys;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, {KeyEvent::character(' ')}},
        {SDL_CONTROLLER_BUTTON_B, {KeyEvent::character(13)}},
        {SDL_CONTROLLER_BUTTON_START, {KeyEvent::character(13)}},
        {SDL_CONTROLLER_BUTTON_Y, {KeyEvent::character('b')}},
        {SDL_CONTROLLER_BUTTON_BACK, {KeyEvent::character('x')}},
        {SDL_CONTROLLER_BUTTON_X, {}},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, {KeyEvent::extended(72)}},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {KeyEvent::extended(80)}},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {KeyEvent::extended(75)}},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {KeyEvent::extended(77)}},
    };
    for (const auto& c : cases) {
        pad.button(c.button, true);
        SDL_JoystickUpdate();
        pad.button(c.button, false);
        SDL_JoystickUpdate();
        EXPECT_EQ(drain(), c.keys) << SDL_GameControllerGetStringForButton(c.button);
    }
    // The left stick pushed well over is an arrow; back in the middle it lets go.
    for (auto [axis, value, key] :
         {std::tuple{SDL_CONTROLLER_AXIS_LEFTX, Sint16{-32768}, KeyEvent::extended(75)},
          {SDL_CONTROLLER_AXIS_LEFTX, Sint16{32767}, KeyEvent::extended(77)},
          {SDL_CONTROLLER_AXIS_LEFTY, Sint16{-30000}, KeyEvent::extended(72)},
          {SDL_CONTROLLER_AXIS_LEFTY, Sint16{30000}, KeyEvent::extended(80)}}) {
        pad.axis(axis, value);
        SDL_JoystickUpdate();
        pad.axis(axis, 0);
        SDL_JoystickUpdate();
        EXPECT_EQ(drain(), (std::vector<KeyEvent>{key}))
            << SDL_GameControllerGetStringForAxis(axis) << " " << value;
    }
    pad.unplug();
    pumpUntil(platform(), [&] { return host().padsOpen() == 0; });
    EXPECT_EQ(host().padsOpen(), 0);
}

TEST_F(WindowTest, AGameControllerPluggedInBeforeTheStartIsOpened) {
    platform_.reset();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    VirtualPad pad;
    open({});
    pumpUntil(platform(), [&] { return host().padsOpen() == 1; });
    ASSERT_EQ(host().padsOpen(), 1);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    SDL_JoystickUpdate();
    EXPECT_EQ(drain(), (std::vector<KeyEvent>{KeyEvent::character(' ')}));
    pad.unplug();
}

// A held direction repeats like a held key; a wait for a key wakes for the repeat. Should it
// not, the quit pushed after a few seconds ends the wait instead.
TEST_F(WindowTest, AHeldDirectionRepeatsAndAWaitWakesForIt) {
    VirtualPad pad;
    pumpUntil(platform(), [&] { return host().padsOpen() == 1; });
    ASSERT_EQ(host().padsOpen(), 1);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    SDL_JoystickUpdate();
    EXPECT_EQ(drain(), (std::vector<KeyEvent>{KeyEvent::extended(77)}));
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> held(lock);
        if (done.wait_for(held, std::chrono::seconds(5), [&] { return finished; })) return;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    EXPECT_EQ(platform().nextKey(Wait::forever), KeyEvent::extended(77));
    EXPECT_EQ(platform().nextKey(Wait::forever), KeyEvent::extended(77));
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    SDL_JoystickUpdate();
    platform().nextKey(Wait::no);
    EXPECT_TRUE(drain().empty()) << "a released direction goes on repeating";
    {
        std::lock_guard<std::mutex> held(lock);
        finished = true;
    }
    done.notify_all();
    watchdog.join();
    pad.unplug();
}

TEST_F(WindowTest, ClosingTheWindowEndsTheRun) {
    press(SDL_SCANCODE_B);
    pushText("b");
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    // A check that does not wait never reports the end.
    EXPECT_EQ(platform().nextKey(Wait::no), KeyEvent::character('b'));
    EXPECT_EQ(platform().nextKey(Wait::no), std::nullopt);
    EXPECT_EQ(platform().nextKey(Wait::briefly), KeyEvent::quitRun());
    EXPECT_EQ(platform().nextKey(Wait::forever), KeyEvent::quitRun());
}

TEST_F(WindowTest, TheKeyScriptIsTakenWhenNothingIsQueuedThenTheKeyboard) {
    ScriptedPlatform run(platform(),
                         {{KeyEvent::character('b'), PauseStep{1}, KeyEvent::character('x')}, std::nullopt},
                         writePicturePng);
    EXPECT_EQ(run.nextKey(Wait::no), std::nullopt);
    EXPECT_EQ(run.nextKey(Wait::briefly), KeyEvent::character('b'));
    press(SDL_SCANCODE_UP);
    EXPECT_EQ(run.nextKey(Wait::briefly), KeyEvent::extended(72));
    std::optional<KeyEvent> key;
    while (!key) key = run.nextKey(Wait::briefly);
    EXPECT_EQ(key, KeyEvent::character('x'));
    // The script is used up: the real keyboard answers, and a brief wait returns empty.
    EXPECT_EQ(run.nextKey(Wait::briefly), std::nullopt);
    press(SDL_SCANCODE_DOWN);
    EXPECT_EQ(run.nextKey(Wait::forever), KeyEvent::extended(80));
}

TEST_F(WindowTest, AFullQueueRefusesKeysWithTheBellAndLosesNoneItTook) {
    // 10,000 key presses arrive in bursts faster than the game reads them. The model: each
    // check of the keyboard first takes every waiting event, as far as the queue has room.
    const char letters[] = "abcdefghijklmnopqrstuvwxyz";
    std::deque<std::uint8_t> model;
    std::vector<std::uint8_t> expected, got;
    int refused = 0, pushed = 0;
    for (int round = 0; pushed < 10000; ++round) {
        const int burst = std::min(10000 - pushed, 1 + (round * 37) % 150);
        for (int i = 0; i < burst; ++i, ++pushed) {
            char text[2] = {letters[pushed % 26], 0};
            pushText(text);
        }
        // The model queue fills from the burst as far as it has room.
        for (int i = pushed - burst; i < pushed; ++i) {
            if (model.size() < KEY_QUEUE_CAPACITY)
                model.push_back(static_cast<std::uint8_t>(letters[i % 26]));
            else ++refused;
        }
        const int reads = (round * 13) % 40;
        for (int i = 0; i < reads && !model.empty(); ++i) {
            expected.push_back(model.front());
            model.pop_front();
            std::optional<KeyEvent> key = platform().nextKey(Wait::no);
            ASSERT_TRUE(key);
            got.push_back(key->code);
        }
    }
    for (const KeyEvent& key : drain()) got.push_back(key.code);
    for (std::uint8_t code : model) expected.push_back(code);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(host().bellRings(), refused);
    EXPECT_GT(refused, 0);
    EXPECT_EQ(static_cast<int>(got.size()) + refused, 10000);
}

#endif  // VORNHAM_WINDOW
