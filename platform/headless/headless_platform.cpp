// The in-memory back end.
#include "platform/headless/headless_platform.h"

#include "platform/host.h"
#include "platform/stop_signals.h"

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options) : options_(options) {}

void HeadlessPlatform::present(const Picture&) { ++presents_; }

std::optional<KeyEvent> HeadlessPlatform::nextKey(Wait wait) {
    if (!queued_.empty()) {
        KeyEvent key = queued_.front();
        queued_.pop_front();
        return key;
    }
    if (wait == Wait::no) return std::nullopt;
    // Nothing will ever be typed here: waiting would never end.
    return KeyEvent::quitRun();
}

bool HeadlessPlatform::quitRequested() { return stopRequested(); }

TimeOfDay HeadlessPlatform::timeOfDay() { return clock_.now(); }

void HeadlessPlatform::bell() { ++bells_; }

// Nobody watches a headless run: a pause only adds to the script's time, which the scripted
// layer keeps, and the run goes on at once.
void HeadlessPlatform::pause(int) {}

void HeadlessPlatform::writeOutput(std::uint8_t byte) {
    output_.push_back(static_cast<char>(byte));
    if (options_.programStreams) writeStandardOutput(byte);
}

StreamFacts HeadlessPlatform::streams() { return options_.streams; }

void HeadlessPlatform::setInput(std::string bytes) {
    input_ = std::move(bytes);
    inputPos_ = 0;
}

InputByte HeadlessPlatform::readInputByte() {
    if (input_) {
        if (inputPos_ >= input_->size()) return InputByte::endOfInput();
        return InputByte::of(static_cast<std::uint8_t>((*input_)[inputPos_++]));
    }
    if (!options_.programStreams) return InputByte::endOfInput();
    // Waits in short slices so that a stop signal ends the run like the x key.
    for (;;) {
        const bool ready = standardInputReady(100);
        if (stopRequested()) return InputByte::quitRun();
        if (ready) return readStandardInput();
    }
}
