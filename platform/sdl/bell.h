// The bell: the shared beep (bell_tone.h) through SDL audio. Each beep plays
// on a thread of its own, which opens the sound device, plays the beep and closes the device
// again: opening a sound system can take a tenth of a second, and the game never waits for it.
// A run that never beeps never touches the sound system, and a quiet run keeps no audio
// thread. With no audio device the bell is silent, and says nothing on standard error.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

class Bell {
public:
    // One whole beep, from opening the sound device to closing it, run on the beep's thread:
    // true when it sounded, false when there is no sound device (the bell then stays silent
    // for the rest of the run). It ends early, closing the device, once `stop` is set.
    using Beep = std::function<bool(const std::atomic<bool>& stop)>;

    // The beep through SDL audio. SDL must be initialised for as long as the bell lives.
    Bell();
    explicit Bell(Beep beep);
    Bell(const Bell&) = delete;
    Bell& operator=(const Bell&) = delete;
    // Cuts short a beep still sounding and waits for its thread.
    ~Bell();

    // Starts a beep and returns at once, unless one is still sounding (a burst of rings makes
    // one beep, not a queue) or there is no sound device.
    void ring();
    // Every ring, heard or not.
    int rings() const { return rings_; }
    // A beep is still on its thread.
    bool sounding() const { return sounding_; }

private:
    Beep beep_;
    std::thread thread_;
    std::atomic<bool> sounding_{false};
    std::atomic<bool> unavailable_{false};
    std::atomic<bool> stop_{false};
    int rings_ = 0;
};
