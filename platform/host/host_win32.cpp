// The host's clock and standard streams on Windows: the system's local time, and byte-wise
// standard output and input on the process's standard handles.
#include "platform/host/host.h"

#include "platform/host/windows_api.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr ULONGLONG TICKS_PER_SECOND = 10'000'000;  // FILETIME counts 100 ns
constexpr ULONGLONG TICKS_PER_HUNDREDTH = 100'000;
// How often a wait for a pipe looks at it again: a pipe cannot be waited on like a socket.
constexpr auto PIPE_LOOK = std::chrono::milliseconds(10);

ULONGLONG ticksOf(const FILETIME& time) {
    return static_cast<ULONGLONG>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

// A file or a pipe (sockets are pipes here); a console, NUL (a character device like the
// console) or no handle at all is the console.
bool isRedirected(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(handle);
    return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

// Whether a read from `handle` would return at once: a pipe with bytes in it, or whose writer
// has gone. A handle that is no pipe never makes a reader wait long.
bool pipeReady(HANDLE handle) {
    DWORD available = 0;
    if (!PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) return true;
    return available > 0;
}

}  // namespace

// The system time is read from memory the kernel keeps up to date; only a new second is
// converted to the local calendar.
TimeOfDay HostClock::now() {
    FILETIME utc{};
    GetSystemTimeAsFileTime(&utc);
    const ULONGLONG ticks = ticksOf(utc);
    const auto second = static_cast<std::time_t>(ticks / TICKS_PER_SECOND);
    if (second != second_) {
        SYSTEMTIME universal{};
        SYSTEMTIME local{};
        FileTimeToSystemTime(&utc, &universal);
        if (!SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) local = universal;
        second_ = second;
        time_ = {local.wHour, local.wMinute, local.wSecond, 0};
    }
    TimeOfDay t = time_;
    t.hundredths = std::clamp(static_cast<int>(ticks % TICKS_PER_SECOND / TICKS_PER_HUNDREDTH), 0, 99);
    return t;
}

std::tm localCalendar() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::tm t{};
    t.tm_year = now.wYear - 1900;
    t.tm_mon = now.wMonth - 1;
    t.tm_mday = now.wDay;
    t.tm_hour = now.wHour;
    t.tm_min = now.wMinute;
    t.tm_sec = now.wSecond;
    return t;
}

// The C run-time's descriptors 0 to 2 and the system's standard handles, kept together: a
// stream missing from both gets the null device in both.
void openClosedStandardStreams() {
    const DWORD handles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int fd = 0; fd <= 2; ++fd) {
        const HANDLE handle = GetStdHandle(handles[fd]);
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) continue;
        // For reading only, so that writes to a stream the program was started without still
        // fail as they would on the closed one.
        const int null = _open("NUL", _O_RDONLY);
        if (null < 0) continue;
        if (null != fd) {
            _dup2(null, fd);
            _close(null);
        }
        SetStdHandle(handles[fd], reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
    }
}

StreamFacts standardStreams() { return {isRedirected(STD_INPUT_HANDLE), isRedirected(STD_OUTPUT_HANDLE)}; }

// A broken pipe or a closed handle loses the byte; the run goes on.
void writeStandardOutput(std::uint8_t byte) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), &byte, 1, &written, nullptr);
}

bool standardInputReady(int milliseconds) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (GetFileType(input) != FILE_TYPE_PIPE) return true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (pipeReady(input)) return true;
        const auto left = until - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return false;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, PIPE_LOOK));
    }
}

// The end of a pipe shows as ERROR_BROKEN_PIPE, of a file as a read of no bytes.
InputByte readStandardInput() {
    std::uint8_t byte = 0;
    DWORD got = 0;
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) || got != 1)
        return InputByte::endOfInput();
    return InputByte::of(byte);
}
