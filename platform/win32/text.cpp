// Text between this program and the Windows API.
#include "platform/win32/text.h"

#include "platform/host/windows_api.h"

#include <algorithm>

namespace {

std::string narrow(const wchar_t* text) {
    // Given -1 as the length, the count includes the closing zero: "abc" yields 4 and a string of
    // 3, whose own terminator takes the zero. A count of 1 is empty text, 0 a failure.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string out(static_cast<std::size_t>(n - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace

std::wstring widen(const std::string& utf8) {
    const int size = static_cast<int>(utf8.size());
    // The explicit size leaves the terminator out of the count; empty input yields 0 and so an
    // empty string.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(std::max(n, 0)), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), n);
    return out;
}

std::string lastErrorText() {
    // Read before any other call can overwrite it.
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    // The system allocates the buffer and stores its address in `text`, hence the cast and the
    // LocalFree.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = text ? narrow(text) : std::string();
    if (text) LocalFree(text);
    // System messages end in a line break; without it, code 5 reads "Access is denied. (error 5)".
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    const std::string number = "error " + std::to_string(code);
    return message.empty() ? number : message + " (" + number + ")";
}
