// The browser back end: the picture goes to the page's canvas, keys come from the page's
// keyboard events, and every wait hands control back to the browser until a key comes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/contract/picture.h"
#include "platform/contract/platform.h"
#include "platform/input/key_queue.h"
#include "platform/web/dom_keys.h"

struct EmscriptenKeyboardEvent;
struct EmscriptenFocusEvent;

// Standard input and output are the page itself, never redirected.
class WebPlatform final : public Platform {
public:
    WebPlatform();
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    void present(const Picture& picture) override;
    std::optional<KeyEvent> nextKey(Wait wait) override;
    // The page never ends a run by itself: closing the tab ends the program with it.
    bool quitRequested() override;
    TimeOfDay timeOfDay() override;
    void bell() override;
    void pause(int milliseconds) override;
    void writeOutput(std::uint8_t byte) override;
    StreamFacts streams() override;
    // Nothing is redirected here: always the end of input.
    InputByte readInputByte() override;

    // A key from the page's other controls (pads, on-screen keys), queued as typed keys are.
    void hostKey(const KeyEvent& key) { enqueue(key); }
    // The picture the canvas shows, for the page's screenshot; nullptr before the first.
    const Picture* shown() const { return shown_ ? &*shown_ : nullptr; }

private:
    static int onKey(int eventType, const EmscriptenKeyboardEvent* event, void* self);
    static int onBlur(int eventType, const EmscriptenFocusEvent* event, void* self);
    void listen(bool on);
    void enqueue(const KeyEvent& key);

    DomKeyReader reader_;
    KeyQueue queue_;
    bool waitedForKeys_ = false;
    std::optional<Picture> shown_;
    std::vector<std::uint32_t> pixels_;
    std::string outputLine_;
};

// The <shot:PATH> steps of the page address: a page has no files, so each is left out with a
// line on the browser's console, and the run goes on.
std::string skipShot(const Picture& picture, const std::string& path);
