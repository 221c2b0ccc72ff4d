// The scripted layer: the one place between the game and every back end where a run's key
// script is stepped, its clock frozen and its shots written, and where a picture is passed on
// only when it changed. Every run goes through it, with a script or without.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/contract/picture.h"
#include "platform/contract/platform.h"
#include "platform/input/script.h"
#include "platform/run/forwarding_platform.h"

// What a run is given besides its back end's own settings.
struct ScriptedRun {
    // Taken one step each time the game waits for a key with nothing queued.
    std::vector<ScriptStep> script;
    std::optional<TimeOfDay> frozenClock;  // nullopt: the host's clock
    // A script was given (an empty one too): it is the run's only input, so the run is told
    // its standard input is not redirected and never reads it; its output stays as it is.
    bool scriptGiven = false;
};

// How long each key takes in a run's script time (see ScriptedPlatform::scriptTime).
inline constexpr std::chrono::milliseconds SCRIPT_KEY_STEP{250};

// Writes the picture of a <shot:PATH> step to PATH: an empty string when it is written (or,
// where there are no files, deliberately left out), else why it is not.
using ShotWriter = std::string (*)(const Picture& picture, const std::string& path);
// Says one line (without its newline) to the person running the program. (A function rather
// than a stream: the page's build has no C++ streams, which would be a large part of it.)
using LineReport = void (*)(const std::string& line);
// Says the whole screen again in the run's descriptions, for a <describe> step.
using ScreenDescriber = std::function<void()>;

// Wraps a back end (the host). A script step is taken only when the game waits with nothing
// queued, so each shot and check sees the screen the keys before it produced; before each step the
// host is asked whether the run is to end (a closed window, a stop signal), and its queued
// keys come first. A pause step is the host's pause (a window waits through it, headless it
// takes no time) and the wait then returns empty. Once the script is used up, every wait is
// the host's: headless that ends the run as the x key does, in a window or a page the
// keyboard takes over.
class ScriptedPlatform final : public ForwardingPlatform {
public:
    // Shots that cannot be written are kept in failures() and, when `report` is given, said
    // there at once in a line "vornham: cannot write PATH: WHY"; so is the first check step
    // that the picture shown does not pass (see mismatch()). A <describe> step calls
    // `describe`, and does nothing without one.
    ScriptedPlatform(Platform& host, ScriptedRun run, ShotWriter writeShot, LineReport report = nullptr,
                     ScreenDescriber describe = nullptr);
    ScriptedPlatform(const ScriptedPlatform&) = delete;
    ScriptedPlatform& operator=(const ScriptedPlatform&) = delete;

    // Passed on to the host only when raster, palette or border colour differ from the
    // picture passed last (always the first time).
    void present(const Picture& picture) override;
    std::optional<KeyEvent> nextKey(Wait wait) override;
    // The frozen clock, or the host's.
    TimeOfDay timeOfDay() override;
    void pause(int milliseconds) override;
    // The host's, with the input not redirected when a script was given.
    StreamFacts streams() override;
    InputByte readInputByte() override;

    // Steps not yet taken.
    std::size_t stepsLeft() const { return run_.script.size() - nextStep_; }
    // The run's time as its script tells it, from the start: SCRIPT_KEY_STEP for every key
    // handed to the game (from the script, the host or a redirected input) and for the end of
    // the run a wait brings, and every pause (a <pause:MS> step or the game's own) as
    // written. It depends on the keys alone, never on how fast the host is, so a run timed by
    // it (a headless capture) comes out the same every time.
    std::chrono::milliseconds scriptTime() const { return scriptTime_; }
    // Shots that could not be written, each as "PATH: WHY".
    const std::vector<std::string>& failures() const { return failures_; }

    // Once the game has ended: the check steps it left (a recording's last picture, which
    // the end of the run shows) are held against the picture shown last.
    void finish();
    // The first check that failed, as "the picture after key N (KEY) is not the one
    // recorded", N counting the script's keys from 1; empty while every check has passed.
    const std::string& mismatch() const { return mismatch_; }

private:
    std::optional<KeyEvent> takeStep(Wait wait);
    void takeShot(const std::string& path);
    void takeCheck(const CheckStep& check);

    ScriptedRun run_;
    ShotWriter writeShot_;
    LineReport report_;
    ScreenDescriber describe_;
    std::size_t nextStep_ = 0;
    std::chrono::milliseconds scriptTime_{0};
    // The picture passed on last; none before the first.
    std::optional<Picture> shown_;
    std::vector<std::string> failures_;
    std::size_t keysTaken_ = 0;  // the script's keys handed out so far
    std::string lastKey_;        // the notation of the last of them
    std::string mismatch_;
};
