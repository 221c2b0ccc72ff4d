// The browser back end. The game's blocking waits become sleeps that return control to the
// browser (the build unwinds and rewinds the call stack around them), so the game code stays
// as it is on every host. The page's side of each call is in page.js.
#include "platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <variant>

#include "platform/frame.h"
#include "platform/keymap.h"

namespace {

// A short wait gives up after this long, so that a game polling in a loop gets its empty
// poll. A key cuts every wait short, so the length is never felt; each wake-up costs the idle
// page a little processor time (about half a millisecond), so it is not made shorter.
constexpr int BRIEF_WAIT_MS = 500;
// Keys typed ahead and not yet read: as many as the window back end holds, four times the
// PC's own buffer; more are refused with the bell, as the PC did.
constexpr std::size_t KEY_QUEUE_CAPACITY = 64;

// clang-format off
EM_JS(void, showFrame, (const std::uint32_t* rgba), { vornhamPage.showFrame(HEAPU8, rgba); });
EM_ASYNC_JS(void, waitForKey, (int milliseconds), { await vornhamPage.waitForKey(milliseconds); });
EM_JS(void, wakeWaiter, (), { vornhamPage.wake(); });
EM_JS(int, hundredthsSinceMidnight, (), { return vornhamPage.hundredthsSinceMidnight(); });
EM_JS(void, ringBell, (), { vornhamPage.bell(); });
EM_JS(void, logLine, (const char* text), { console.log(UTF8ToString(text)); });
EM_JS(void, noteScriptEnded, (), { vornhamPage.facts.scriptEnded = true; });
// clang-format on

// Canvas pixels are bytes R, G, B, A in memory; convertFrame gives 0xAARRGGBB words.
void toCanvasOrder(std::vector<std::uint32_t>& pixels) {
    for (std::uint32_t& p : pixels)
        p = (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
}

void appendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        text.push_back(static_cast<char>(0xC0 | c >> 6));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xE0 | c >> 12));
        text.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

WebPlatform::WebPlatform(WebOptions options)
    : options_(std::move(options)),
      pixels_(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT) {
    listen(true);
}

// From here on the browser handles every key again (F5 reloads the page).
WebPlatform::~WebPlatform() { listen(false); }

void WebPlatform::listen(bool on) {
    const char* page = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    void* self = on ? this : nullptr;
    emscripten_set_keydown_callback(page, self, true, on ? &onKey : nullptr);
    emscripten_set_keyup_callback(page, self, true, on ? &onKey : nullptr);
    emscripten_set_blur_callback(page, self, true, on ? &onBlur : nullptr);
}

int WebPlatform::onKey(int eventType, const EmscriptenKeyboardEvent* event, void* self) {
    auto& platform = *static_cast<WebPlatform*>(self);
    DomKeyEvent dom{event->code, event->key,
                    {event->shiftKey != 0, event->ctrlKey != 0, event->altKey != 0},
                    event->metaKey != 0};
    DomKeyAnswer answer = eventType == EMSCRIPTEN_EVENT_KEYDOWN ? platform.reader_.keyDown(dom)
                                                                : platform.reader_.keyUp(dom);
    if (answer.key) platform.enqueue(*answer.key);
    // The game's keys must not scroll, navigate back or reload the page.
    return answer.forGame ? EM_TRUE : EM_FALSE;
}

int WebPlatform::onBlur(int, const EmscriptenFocusEvent*, void* self) {
    static_cast<WebPlatform*>(self)->reader_.reset();
    return EM_FALSE;
}

void WebPlatform::enqueue(const KeyEvent& key) {
    if (queued_.size() >= KEY_QUEUE_CAPACITY) {
        ringBell();
        return;
    }
    queued_.push_back(key);
    wakeWaiter();
}

bool WebPlatform::changedSinceShown(const Screen& screen) const {
    return !shownAny_ || screen.palette != shown_.palette || screen.raster != shown_.raster;
}

void WebPlatform::present(const Screen& screen) {
    if (!changedSinceShown(screen)) return;
    shown_.raster = screen.raster;
    shown_.palette = screen.palette;
    shownAny_ = true;
    convertFrame(screen, pixels_);
    toCanvasOrder(pixels_);
    showFrame(pixels_.data());
}

std::optional<KeyEvent> WebPlatform::takeQueued() {
    if (queued_.empty()) return std::nullopt;
    KeyEvent key = queued_.front();
    queued_.pop_front();
    return key;
}

std::optional<KeyEvent> WebPlatform::nextScriptKey() {
    while (nextStep_ < options_.script.size()) {
        const ScriptStep& step = options_.script[nextStep_++];
        if (const auto* key = std::get_if<KeyEvent>(&step)) return *key;
        if (const auto* pause = std::get_if<PauseStep>(&step)) {
            this->pause(pause->milliseconds);
            return std::nullopt;
        }
        logLine(("<shot:" + std::get<ShotStep>(step).path + "> skipped: no files here").c_str());
    }
    if (!scriptEnded_) {
        scriptEnded_ = true;
        noteScriptEnded();
    }
    return std::nullopt;
}

std::optional<KeyEvent> WebPlatform::nextKey(Wait wait) {
    if (auto key = takeQueued()) return key;
    if (wait == Wait::no) return std::nullopt;
    if (!scriptEnded_) {
        if (auto key = nextScriptKey()) return key;
        if (!scriptEnded_) return std::nullopt;  // a pause step was taken
    }
    if (wait == Wait::briefly) {
        waitForKey(BRIEF_WAIT_MS);
        return takeQueued();
    }
    while (queued_.empty()) waitForKey(-1);
    return takeQueued();
}

TimeOfDay WebPlatform::timeOfDay() {
    if (options_.frozenClock) return *options_.frozenClock;
    int t = hundredthsSinceMidnight();
    return {t / 360000, t / 6000 % 60, t / 100 % 60, t % 100};
}

void WebPlatform::bell() { ringBell(); }

void WebPlatform::pause(int milliseconds) {
    emscripten_sleep(static_cast<unsigned>(std::max(0, milliseconds)));
}

// Standard output is the console here: the game draws its own text, and what it writes to the
// output goes to the browser's console, a line at a time.
void WebPlatform::writeOutput(std::uint8_t byte) {
    if (byte == '\r') return;  // DOS ends lines with CR LF; the console needs only the LF
    if (byte == '\n') {
        logLine(outputLine_.c_str());
        outputLine_.clear();
        return;
    }
    appendUtf8(outputLine_, unicodeOfCp437(byte));
}

StreamFacts WebPlatform::streams() { return {}; }

std::optional<std::uint8_t> WebPlatform::readInputByte() { return std::nullopt; }
