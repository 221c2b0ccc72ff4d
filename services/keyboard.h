// Keyboard polling: the key queue (kept by the platform), pollKey and the key strings, and
// the one procedure through which every wait for a key goes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "services/machine.h"

// What one poll yields: empty, one character code, or code 0 followed by a scan code. A value
// of fixed size: storing or returning it never allocates.
class KeyString {
public:
    constexpr KeyString() = default;
    constexpr explicit KeyString(std::string_view text) : size_(0) {
        for (char c : text.substr(0, 2)) codes_[size_++] = static_cast<std::uint8_t>(c);
    }
    static constexpr KeyString of(std::uint8_t code) {
        KeyString k;
        k.codes_[0] = code;
        k.size_ = 1;
        return k;
    }
    static constexpr KeyString extended(std::uint8_t scan) {
        KeyString k;
        k.codes_[1] = scan;
        k.size_ = 2;
        return k;
    }
    constexpr std::size_t size() const { return size_; }
    constexpr bool empty() const { return size_ == 0; }
    constexpr std::uint8_t operator[](std::size_t i) const { return codes_[i]; }
    constexpr std::uint8_t& operator[](std::size_t i) { return codes_[i]; }
    friend constexpr bool operator==(const KeyString& a, const KeyString& b) {
        if (a.size_ != b.size_) return false;
        for (std::size_t i = 0; i < a.size_; ++i)
            if (a.codes_[i] != b.codes_[i]) return false;
        return true;
    }

private:
    std::array<std::uint8_t, 2> codes_{};
    std::uint8_t size_ = 0;
};

// True for the scan codes delivered as two-character keys: 3, 15, 16-25, 30-38, 44-50,
// 59-68, 71-73, 75, 77 and 79-140.
bool isRecognisedScan(std::uint8_t scan);

// The one wait for a key: shows the screen if it changed, then takes the next event from the
// platform, waiting as told. A quit event ends the run as endProgram does.
std::optional<KeyEvent> takeKeyEvent(Machine& m, Wait wait);

// Drops every key event already queued (never waits).
void discardQueuedKeys(Machine& m);

// Never waits for a key (an empty poll yields the processor briefly). With standard input
// redirected, one byte of it, waiting for it; at its end, or when the host asks the run to end
// while it waits, the run ends as endProgram does.
KeyString pollKey(Machine& m);

// Polls until a key comes (the loop of the room view and the briefcase).
KeyString waitForKey(Machine& m);

// A copy with A-Z made a-z; every other code unchanged.
KeyString lowerCase(KeyString text);
// The second code as a one-character string, or empty for fewer than two codes.
KeyString secondCharacter(KeyString text);
// Same length and same code at every position.
bool stringsEqual(KeyString a, KeyString b);
