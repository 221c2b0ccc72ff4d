// The host's clock and standard streams for the native back ends.
#include "platform/host/host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <string_view>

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

std::tm localCalendar() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

namespace {

// The device and inode of a JOURNAL_STREAM value, both decimal, nothing else around them.
bool namesFile(const char* journalStream, const struct stat& st) {
    if (!journalStream) return false;
    const std::string_view text(journalStream);
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    auto whole = [](std::string_view part, unsigned long long& value) {
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        return !part.empty() && ec == std::errc{} && end == part.data() + part.size();
    };
    unsigned long long device = 0, inode = 0;
    return whole(text.substr(0, colon), device) && whole(text.substr(colon + 1), inode) &&
           device == static_cast<unsigned long long>(st.st_dev) &&
           inode == static_cast<unsigned long long>(st.st_ino);
}

// A regular file, a pipe or a socket, unless it is the stream `journalStream` names.
bool isRedirected(int fd, const char* journalStream) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return false;
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode)) return false;
    return !namesFile(journalStream, st);
}

}  // namespace

void openClosedStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is this one, the lower ones being open by now. Opened
        // for reading only, so that a stream the program was started without still takes no
        // writes: they fail as they would on the closed descriptor (--help says so with 1).
        ::open("/dev/null", O_RDONLY);
    }
}

StreamFacts standardStreams() {
    return {isRedirected(STDIN_FILENO, nullptr), isRedirected(STDOUT_FILENO, std::getenv("JOURNAL_STREAM"))};
}

void writeStandardOutput(std::uint8_t byte) {
    for (;;) {
        ssize_t written = ::write(STDOUT_FILENO, &byte, 1);
        if (written >= 0 || errno != EINTR) return;
    }
}

bool standardInputReady(int milliseconds) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&input, 1, milliseconds);
    // An error other than a signal is left for the read to report.
    return ready > 0 || (ready < 0 && errno != EINTR);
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
