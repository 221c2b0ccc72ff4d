// The time of a run, for what is written as it goes (the capture, the transcript): the
// script's time headless, so that the same keys and clock give the same bytes, real time in a
// window.
#pragma once

#include <chrono>
#include <functional>

// The time from the start of the run; never goes back.
using RunClock = std::function<std::chrono::milliseconds()>;

// Real time since the call, for a run in a window.
RunClock realTimeSinceNow();
