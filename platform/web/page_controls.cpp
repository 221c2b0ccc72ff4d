// The page's other controls. The functions the page calls are exported by name (vornham_...);
// each is given the PageControls the page was told of, as a plain address.
#include "platform/web/page_controls.h"

#include <emscripten.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/contract/picture.h"
#include "platform/display/fit.h"
#include "platform/display/screenshot_name.h"
#include "platform/host/host.h"
#include "platform/images/png.h"
#include "platform/web/web_platform.h"

namespace {

// clang-format off
EM_JS(void, attachControls, (PageControls* controls), { vornhamPage.attach(controls); });
EM_JS(void, showPadHint, (const char* text), { vornhamPage.padHint(UTF8ToString(text)); });
EM_JS(void, download, (const char* name, const std::uint8_t* bytes, std::size_t size), {
    vornhamPage.download(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, placePicture, (int x, int y, int width, int height, int across, int down), {
    vornhamPage.placePicture({x, y, width, height, across, down});
});
// clang-format on

// Buttons by their index in the browser's "standard" layout; the others (the shoulders, the
// triggers, the sticks' clicks, the home button) mean nothing here.
constexpr std::array<std::pair<int, PadButton>, 10> STANDARD_BUTTONS = {{
    {0, PadButton::south},
    {1, PadButton::east},
    {2, PadButton::west},
    {3, PadButton::north},
    {8, PadButton::back},
    {9, PadButton::start},
    {12, PadButton::dpadUp},
    {13, PadButton::dpadDown},
    {14, PadButton::dpadLeft},
    {15, PadButton::dpadRight},
}};

PadState padStateOf(std::uint32_t buttons, float stickX, float stickY) {
    PadState state;
    for (const auto& [index, button] : STANDARD_BUTTONS) state[button] = (buttons >> index & 1u) != 0;
    state.stickX = stickX;
    state.stickY = stickY;
    return state;
}

using PageTime = std::chrono::duration<double, std::milli>;

PadKeys::Clock::time_point timePointOf(double ms) {
    return PadKeys::Clock::time_point(std::chrono::duration_cast<PadKeys::Clock::duration>(PageTime(ms)));
}

}  // namespace

PageControls::PageControls(WebPlatform& platform) : platform_(platform) { attachControls(this); }

PageControls::~PageControls() { attachControls(nullptr); }

double PageControls::padState(PadSource source, std::uint32_t buttons, float stickX, float stickY,
                              double nowMs) {
    PadKeys& pad = pads_[static_cast<std::size_t>(source)];
    std::vector<KeyEvent> keys;
    pad.update(padStateOf(buttons, stickX, stickY), timePointOf(nowMs), keys);
    for (const KeyEvent& key : keys) platform_.hostKey(key);
    if (source == PadSource::pads && !keys.empty() && !hintShown_) {
        hintShown_ = true;
        showPadHint(std::string(PAD_HINT).c_str());
    }
    std::optional<PadKeys::Clock::time_point> next = pad.deadline();
    return next ? PageTime(next->time_since_epoch()).count() : -1.0;
}

void PageControls::saveScreenshot() const {
    const Picture* shown = platform_.shown();
    if (!shown) return;
    std::vector<std::uint8_t> png = encodeShapedPng(*shown);
    std::string name = screenshotPath("", localCalendar(), [](const std::string&) { return false; });
    download(name.c_str(), png.data(), png.size());
}

extern "C" {

EMSCRIPTEN_KEEPALIVE double vornham_pad(PageControls* controls, int source, std::uint32_t buttons,
                                        float stickX, float stickY, double nowMs) {
    if (source < 0 || static_cast<std::size_t>(source) >= PAD_SOURCE_COUNT) return -1.0;
    return controls->padState(static_cast<PadSource>(source), buttons, stickX, stickY, nowMs);
}

EMSCRIPTEN_KEEPALIVE void vornham_screenshot(const PageControls* controls) { controls->saveScreenshot(); }

// The page's area for the picture is width x height device pixels: the page is told the box
// and the whole-number pre-scale, the same letterbox as the window's.
EMSCRIPTEN_KEEPALIVE void vornham_fit(int width, int height) {
    PictureFit fit = fitPicture(SCREEN_WIDTH, SCREEN_HEIGHT, width, height);
    placePicture(fit.box.x, fit.box.y, fit.box.w, fit.box.h, fit.across, fit.down);
}

}  // extern "C"
