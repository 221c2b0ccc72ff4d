// The in-memory back end.
#include "platform/headless/headless_platform.h"

#include "platform/host/host.h"
#include "platform/host/stop_signals.h"

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options)
    : HostPlatform(options.streams), options_(options) {}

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

void HeadlessPlatform::bell() { ++bells_; }

// Nobody watches a headless run: a pause only adds to the script's time, which the scripted
// layer keeps, and the run goes on at once.
void HeadlessPlatform::pause(int) {}

void HeadlessPlatform::writeOutput(std::uint8_t byte) {
    output_.push_back(static_cast<char>(byte));
    if (options_.programStreams) HostPlatform::writeOutput(byte);
}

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
    return HostPlatform::readInputByte();
}

bool HeadlessPlatform::waitForInput() {
    standardInputReady(100);
    return stopRequested();
}
