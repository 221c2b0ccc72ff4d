// A run recorded as an animated GIF (--capture): the layer above the scripted one sees every
// picture the game presents and hands those that changed to the capture, each at the time the
// run's clock gives: real time in a window, the script's time headless, so that the same
// script and clock make the same file.
#pragma once

#include <optional>

#include "platform/contract/picture.h"
#include "platform/contract/platform.h"
#include "platform/images/gif_capture.h"
#include "platform/run/forwarding_platform.h"
#include "platform/run/run_clock.h"

class CapturingPlatform final : public ForwardingPlatform {
public:
    using RunClock = ::RunClock;

    // Forwards every call to `inner` unchanged, until the capture fails: the file can then no
    // longer be whole and the run ends at once (every wait and quitRequested say quit).
    // `capture` and `clock` must outlive it.
    CapturingPlatform(Platform& inner, GifCapture& capture, RunClock clock);
    CapturingPlatform(const CapturingPlatform&) = delete;
    CapturingPlatform& operator=(const CapturingPlatform&) = delete;

    void present(const Picture& picture) override;
    std::optional<KeyEvent> nextKey(Wait wait) override;
    bool quitRequested() override;
    InputByte readInputByte() override;

    // Ends the file at the clock's time now: an empty string, or why it is not whole.
    std::string finish();

private:
    GifCapture& capture_;
    RunClock clock_;
    std::optional<Picture> last_;  // the picture captured last, so an unchanged one costs a comparison
};
