// The browser back end: the raster goes to the page's canvas, keys come from the page's
// keyboard events (after an optional key script from the page address), and every wait
// hands control back to the browser until a key comes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/script.h"
#include "platform/web/dom_keys.h"
#include "services/screen.h"

struct EmscriptenKeyboardEvent;
struct EmscriptenFocusEvent;

// Standard input and output are the page itself, never redirected.
using WebOptions = ScriptedRun;

class WebPlatform final : public Platform {
public:
    explicit WebPlatform(WebOptions options);
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    void present(const Screen& screen) override;
    std::optional<KeyEvent> nextKey(Wait wait) override;
    TimeOfDay timeOfDay() override;
    void bell() override;
    void pause(int milliseconds) override;
    void writeOutput(std::uint8_t byte) override;
    StreamFacts streams() override;
    std::optional<std::uint8_t> readInputByte() override;

    // A key from the page's other controls (pads, on-screen keys), queued as typed keys are.
    void hostKey(const KeyEvent& key) { enqueue(key); }
    // The screen the canvas shows; nullptr before the first.
    const Screen* shown() const { return shownAny_ ? &shown_ : nullptr; }

private:
    static int onKey(int eventType, const EmscriptenKeyboardEvent* event, void* self);
    static int onBlur(int eventType, const EmscriptenFocusEvent* event, void* self);
    void listen(bool on);
    void enqueue(const KeyEvent& key);
    std::optional<KeyEvent> takeQueued();
    // The next key of the script, pausing or skipping shots on the way; nullopt when a pause
    // was taken or the script is used up.
    std::optional<KeyEvent> nextScriptKey();
    bool changedSinceShown(const Screen& screen) const;

    WebOptions options_;
    std::size_t nextStep_ = 0;
    bool scriptEnded_ = false;
    DomKeyReader reader_;
    std::deque<KeyEvent> queued_;
    // What the canvas shows, to present only changes.
    bool shownAny_ = false;
    Screen shown_;
    std::vector<std::uint32_t> pixels_;
    std::string outputLine_;
};
