// The browser back end. The game's blocking waits become sleeps that return control to the
// browser (the build unwinds and rewinds the call stack around them), so the game code stays
// as it is on every host. The page's side of each call is in page.js.
#include "platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>

#include "platform/display/frame.h"
#include "platform/input/keymap.h"
#include "platform/input/typing.h"

namespace {

// A short wait gives up after this long, so that a game polling in a loop gets its empty
// poll. A key cuts every wait short, so the length is never felt; each wake-up costs the idle
// page a little processor time (about half a millisecond), so it is not made shorter.
constexpr int BRIEF_WAIT_MS = 500;

// clang-format off
EM_JS(void, showFrame, (const std::uint32_t* rgba), { vornhamPage.showFrame(HEAPU8, rgba); });
EM_ASYNC_JS(void, waitForPageKey, (int milliseconds), { await vornhamPage.waitForPageKey(milliseconds); });
EM_JS(void, wakeWaiter, (), { vornhamPage.wake(); });
EM_JS(int, hundredthsSinceMidnight, (), { return vornhamPage.hundredthsSinceMidnight(); });
EM_JS(void, beep, (), { vornhamPage.bell(); });
EM_JS(void, logLine, (const char* text), { console.log(UTF8ToString(text)); });
EM_JS(void, noteScriptEnded, (), { vornhamPage.facts.scriptEnded = true; });
// clang-format on

}  // namespace

std::string skipShot(const Picture&, const std::string& path) {
    logLine(("<shot:" + path + "> skipped: no files here").c_str());
    return {};
}

WebPlatform::WebPlatform() : pixels_(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT) { listen(true); }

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
    DomKeyEvent dom{event->code,
                    event->key,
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

// A full queue refuses the key with the bell, as the PC did.
void WebPlatform::enqueue(const KeyEvent& key) {
    if (!queue_.push({key, std::chrono::steady_clock::now()})) {
        beep();
        return;
    }
    wakeWaiter();
}

// Only changed pictures come here.
void WebPlatform::present(const Picture& picture) {
    shown_ = picture;
    convertFrame(picture, pixels_, PixelOrder::rgbaBytes);
    showFrame(pixels_.data());
}

std::optional<KeyEvent> WebPlatform::nextKey(Wait wait) {
    if (std::optional<QueuedKey> entry = queue_.pop()) return entry->key;
    if (wait == Wait::no) return std::nullopt;
    // The scripted layer waits on the page only once the address's script is used up: from
    // now on the page's keys are read, which tells a watching test the page is ready.
    if (!waitedForKeys_) {
        waitedForKeys_ = true;
        noteScriptEnded();
    }
    if (wait == Wait::briefly) {
        waitForPageKey(BRIEF_WAIT_MS);
    } else {
        while (queue_.empty()) waitForPageKey(-1);
    }
    std::optional<QueuedKey> entry = queue_.pop();
    return entry ? std::optional(entry->key) : std::nullopt;
}

bool WebPlatform::quitRequested() { return false; }

TimeOfDay WebPlatform::timeOfDay() {
    int t = hundredthsSinceMidnight();
    return {t / 360000, t / 6000 % 60, t / 100 % 60, t % 100};
}

void WebPlatform::bell() { beep(); }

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

InputByte WebPlatform::readInputByte() { return InputByte::endOfInput(); }
