// The in-memory back end.
#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <chrono>
#include <thread>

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

// Sleeps in short steps so that a stop signal is seen at once.
void HeadlessPlatform::pause(int milliseconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!stopRequested()) {
        auto left = until - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            left, std::chrono::milliseconds(20)));
    }
}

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
