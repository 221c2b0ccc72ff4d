// The bell: the shared beep (bell_tone.h) through SDL audio. The device is
// opened on a ring and closed once the beep has played, so a run that never beeps never
// touches the sound system and a quiet run keeps no audio thread. With no audio device the
// bell is silent.
#pragma once

#include <SDL2/SDL.h>

#include <chrono>
#include <optional>

class Bell {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    Bell() = default;
    Bell(const Bell&) = delete;
    Bell& operator=(const Bell&) = delete;
    ~Bell();

    // A beep, unless one is still sounding (a burst of rings makes one beep, not a queue).
    void ring(TimePoint now);
    // Closes the device once the beep is over.
    void settle(TimePoint now);
    // When settle has work to do, if ever.
    std::optional<TimePoint> deadline() const;
    // Every ring, heard or not.
    int rings() const { return rings_; }

private:
    bool open();
    void close();

    SDL_AudioDeviceID device_ = 0;
    bool unavailable_ = false;
    TimePoint soundingUntil_{};
    int rings_ = 0;
};
