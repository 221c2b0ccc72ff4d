// The capturing layer: pictures with their times into the GIF, everything else passed on.
#include "platform/run/capture_platform.h"

CapturingPlatform::CapturingPlatform(Platform& inner, GifCapture& capture, RunClock clock)
    : ForwardingPlatform(inner), capture_(capture), clock_(std::move(clock)) {}

void CapturingPlatform::present(const Picture& picture) {
    // The first picture is captured since there is none to compare it with. The clock is read only
    // for a picture that is added.
    if (!last_ || !(*last_ == picture)) {
        capture_.add(picture, clock_());
        last_ = picture;
    }
    inner().present(picture);
}

// Unchanged pictures add nothing, so this closing time tells how long the last one stayed.
std::string CapturingPlatform::finish() { return capture_.finish(clock_()); }

std::optional<KeyEvent> CapturingPlatform::nextKey(Wait wait) {
    // After a failure the inner platform is not asked, so no key is taken from it and dropped.
    return capture_.failed() ? KeyEvent::quitRun() : inner().nextKey(wait);
}

bool CapturingPlatform::quitRequested() { return capture_.failed() || inner().quitRequested(); }

InputByte CapturingPlatform::readInputByte() {
    return capture_.failed() ? InputByte::quitRun() : inner().readInputByte();
}
