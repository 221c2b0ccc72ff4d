// The in-memory back end: the screen is never shown, keys come from a key script (one step
// each time the game waits with nothing queued), <shot:PATH> writes PNGs, and the clock can
// stand still. Used by --headless and by the tests.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/platform.h"
#include "platform/script.h"

struct HeadlessOptions : ScriptedRun {
    // The program's own back end: output also goes to the real standard output, a redirected
    // input is read from the real standard input, and shots that fail are reported on
    // standard error. Tests leave it off and read output() instead.
    bool programStreams = false;
};

class HeadlessPlatform final : public Platform {
public:
    explicit HeadlessPlatform(HeadlessOptions options);

    void present(const Screen& screen) override;
    std::optional<KeyEvent> nextKey(Wait wait) override;
    TimeOfDay timeOfDay() override;
    void bell() override;
    void pause(int milliseconds) override;
    void writeOutput(std::uint8_t byte) override;
    StreamFacts streams() override;
    std::optional<std::uint8_t> readInputByte() override;

    // For tests: keys already pressed (taken before any script step), the bytes that went to
    // standard output, a redirected standard input, and what happened.
    void pressKey(KeyEvent key) { queued_.push_back(key); }
    void setInput(std::string bytes);
    const std::string& output() const { return output_; }
    int bells() const { return bells_; }
    int presents() const { return presents_; }
    std::size_t stepsLeft() const { return options_.script.size() - nextStep_; }
    // Shots that could not be written, each with why.
    const std::vector<std::string>& failures() const { return failures_; }

private:
    void failed(std::string what);

    HeadlessOptions options_;
    std::size_t nextStep_ = 0;
    std::deque<KeyEvent> queued_;
    const Screen* shown_ = nullptr;
    std::string output_;
    std::optional<std::string> input_;
    std::size_t inputPos_ = 0;
    int bells_ = 0;
    int presents_ = 0;
    std::vector<std::string> failures_;
    HostClock clock_;
};
