// The host's clock and standard streams for the native back ends.
#include "platform/host.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>

TimeOfDay hostTimeOfDay() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
    int hundredths = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() / 10);
    return {local.tm_hour, local.tm_min, local.tm_sec, hundredths % 100};
}

void writeStandardOutput(std::uint8_t byte) {
    for (;;) {
        ssize_t written = ::write(STDOUT_FILENO, &byte, 1);
        if (written >= 0 || errno != EINTR) return;
    }
}

std::optional<std::uint8_t> readStandardInput() {
    std::uint8_t byte = 0;
    for (;;) {
        ssize_t got = ::read(STDIN_FILENO, &byte, 1);
        if (got == 1) return byte;
        if (got < 0 && errno == EINTR) continue;
        return std::nullopt;
    }
}
