// The host's clock and standard streams for the native back ends.
#include "platform/host.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

// The coarse clock is read without a system call and advances every few milliseconds, finer
// than the hundredths the game asks for.
TimeOfDay HostClock::now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    if (now.tv_sec != second_) {
        std::tm local{};
        localtime_r(&now.tv_sec, &local);
        second_ = now.tv_sec;
        time_ = {local.tm_hour, local.tm_min, local.tm_sec, 0};
    }
    TimeOfDay t = time_;
    t.hundredths = std::clamp(static_cast<int>(now.tv_nsec / 10'000'000), 0, 99);
    return t;
}

void writeStandardOutput(std::uint8_t byte) {
    for (;;) {
        ssize_t written = ::write(STDOUT_FILENO, &byte, 1);
        if (written >= 0 || errno != EINTR) return;
    }
}

InputByte readStandardInput() {
    std::uint8_t byte = 0;
    for (;;) {
        ssize_t got = ::read(STDIN_FILENO, &byte, 1);
        if (got == 1) return InputByte::of(byte);
        if (got < 0 && errno == EINTR) continue;
        return InputByte::endOfInput();
    }
}
