// The bell on Windows: the shared beep played through the system's wave output by a worker
// thread, so that a ring never makes the game wait for the sound device. The worker starts on
// the first ring (a run that never beeps has none) and opens the device only while it plays.
// With no sound device the bell is silent.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class Win32Bell {
public:
    Win32Bell() = default;
    Win32Bell(const Win32Bell&) = delete;
    Win32Bell& operator=(const Win32Bell&) = delete;
    // Waits for a beep that is playing to end (at most its length).
    ~Win32Bell();

    // A beep, unless one is still sounding (a burst of rings makes one beep, not a queue).
    // Never waits.
    void ring();
    // Every ring, heard or not.
    int rings() const { return rings_; }

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    bool pending_ = false;  // a beep asked for and not yet begun
    bool stopping_ = false;
    std::atomic<bool> sounding_{false};
    int rings_ = 0;
    std::thread worker_;
};
