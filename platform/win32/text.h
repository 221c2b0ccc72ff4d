// Text between this program (UTF-8) and the Windows API (UTF-16), and the system's words for
// an error.
#pragma once

#include <string>

// `utf8` as UTF-16; malformed sequences become U+FFFD.
std::wstring widen(const std::string& utf8);

// The system's message for the calling thread's last error, with its number.
std::string lastErrorText();
