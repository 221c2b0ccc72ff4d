// Real time of a run, by the steady clock.
#include "platform/run/run_clock.h"

RunClock realTimeSinceNow() {
    const auto start = std::chrono::steady_clock::now();
    return [start] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                     start);
    };
}
