// The in-memory back end: the picture is never shown, no key ever comes from a host (so once
// the scripted layer's script is used up, a wait ends the run as the x key does), the bell
// is only counted, and a pause takes no time (the scripted layer counts it in the script's
// time). Its one wait is for a redirected standard input. Used by --headless and by the tests.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "platform/contract/platform.h"
#include "platform/host/host_platform.h"

struct HeadlessOptions {
    StreamFacts streams;
    // The program's own back end: output also goes to the real standard output and a
    // redirected input is read from the real standard input. Tests leave it off and read
    // output() instead.
    bool programStreams = false;
};

class HeadlessPlatform final : public HostPlatform {
public:
    explicit HeadlessPlatform(HeadlessOptions options = {});

    void present(const Picture& picture) override;
    // Keys pressed with pressKey; with any wait but Wait::no and none of them left, a quit.
    std::optional<KeyEvent> nextKey(Wait wait) override;
    // A stop signal has come.
    bool quitRequested() override;
    void bell() override;
    // Returns at once.
    void pause(int milliseconds) override;
    // Kept for output(), and with programStreams written to standard output too.
    void writeOutput(std::uint8_t byte) override;
    // The input set with setInput; else with programStreams the real standard input, else
    // its end at once.
    InputByte readInputByte() override;

    // For tests: keys already pressed on the host, the bytes that went to standard output, a
    // redirected standard input, and what happened.
    void pressKey(KeyEvent key) { queued_.push_back(key); }
    void setInput(std::string bytes);
    const std::string& output() const { return output_; }
    int bells() const { return bells_; }
    int presents() const { return presents_; }

private:
    HeadlessOptions options_;
    std::deque<KeyEvent> queued_;
    std::string output_;
    std::optional<std::string> input_;
    std::size_t inputPos_ = 0;
    int bells_ = 0;
    int presents_ = 0;

    // Waits in short slices so that a stop signal ends the run like the x key.
    bool waitForInput() override;
};
