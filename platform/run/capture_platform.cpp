// The capturing layer: pictures with their times into the GIF, everything else passed on.
#include "platform/run/capture_platform.h"

CapturingPlatform::CapturingPlatform(Platform& inner, GifCapture& capture, RunClock clock)
    : inner_(inner), capture_(capture), clock_(std::move(clock)) {}

void CapturingPlatform::present(const Picture& picture) {
    if (!last_ || !(*last_ == picture)) {
        capture_.add(picture, clock_());
        last_ = picture;
    }
    inner_.present(picture);
}

std::string CapturingPlatform::finish() { return capture_.finish(clock_()); }

std::optional<KeyEvent> CapturingPlatform::nextKey(Wait wait) {
    return capture_.failed() ? KeyEvent::quitRun() : inner_.nextKey(wait);
}

bool CapturingPlatform::quitRequested() { return capture_.failed() || inner_.quitRequested(); }

TimeOfDay CapturingPlatform::timeOfDay() { return inner_.timeOfDay(); }

void CapturingPlatform::bell() { inner_.bell(); }

void CapturingPlatform::pause(int milliseconds) { inner_.pause(milliseconds); }

void CapturingPlatform::writeOutput(std::uint8_t byte) { inner_.writeOutput(byte); }

StreamFacts CapturingPlatform::streams() { return inner_.streams(); }

InputByte CapturingPlatform::readInputByte() {
    return capture_.failed() ? InputByte::quitRun() : inner_.readInputByte();
}
