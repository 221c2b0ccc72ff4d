// The in-memory back end. A script step is taken only when the game waits with nothing
// queued, so every shot shows the screen that the keys before it produced.
#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/host.h"
#include "platform/png.h"
#include "platform/stop_signals.h"
#include "services/faults.h"

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options) : options_(std::move(options)) {}

void HeadlessPlatform::present(const Screen& screen) {
    shown_ = &screen;
    ++presents_;
}

std::optional<KeyEvent> HeadlessPlatform::nextKey(Wait wait) {
    if (!queued_.empty()) {
        KeyEvent key = queued_.front();
        queued_.pop_front();
        return key;
    }
    if (wait == Wait::no) return std::nullopt;
    if (stopRequested()) return KeyEvent::quitRun();
    while (nextStep_ < options_.script.size()) {
        const ScriptStep& step = options_.script[nextStep_++];
        if (const auto* key = std::get_if<KeyEvent>(&step)) return *key;
        if (const auto* pause = std::get_if<PauseStep>(&step)) {
            this->pause(pause->milliseconds);
            return stopRequested() ? std::optional(KeyEvent::quitRun()) : std::nullopt;
        }
        const auto& shot = std::get<ShotStep>(step);
        std::string why = shown_ ? writeScreenPng(*shown_, shot.path) : "nothing is shown yet";
        if (!why.empty()) failed(shot.path + ": " + why);
    }
    // The script is used up while the game waits: the run ends as the x key ends it.
    return KeyEvent::quitRun();
}

void HeadlessPlatform::failed(std::string what) {
    if (options_.programStreams) std::fprintf(stderr, "vornham: cannot write %s\n", what.c_str());
    failures_.push_back(std::move(what));
}

TimeOfDay HeadlessPlatform::timeOfDay() {
    return options_.frozenClock ? *options_.frozenClock : clock_.now();
}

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
    if (options_.programStreams) writeStandardOutput(byte);
}

StreamFacts HeadlessPlatform::streams() { return options_.streams; }

void HeadlessPlatform::setInput(std::string bytes) {
    input_ = std::move(bytes);
    inputPos_ = 0;
}

std::optional<std::uint8_t> HeadlessPlatform::readInputByte() {
    if (input_) {
        if (inputPos_ >= input_->size()) return std::nullopt;
        return static_cast<std::uint8_t>((*input_)[inputPos_++]);
    }
    if (!options_.programStreams) return std::nullopt;
    // Waits in short slices so that a stop signal ends the run like the x key.
    for (;;) {
        const bool ready = standardInputReady(100);
        if (stopRequested()) endProgram();
        if (ready) return readStandardInput();
    }
}
