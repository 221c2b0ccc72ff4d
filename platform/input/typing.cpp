// Alt + keypad codes and UTF-8 for the back ends with a keyboard.
#include "platform/input/typing.h"

// Reducing at each digit gives the same low byte as reducing the whole number once, and keeps the
// value too small to overflow however many digits come: 3, 0, 0 goes 3, 30, then 300 % 256 = 44.
void AltCode::digit(int value) {
    // The PC keeps the low byte of the number typed.
    code_ = (code_.value_or(0) * 10 + value) % 256;
}

std::optional<std::uint8_t> AltCode::release() {
    const std::optional<int> code = code_;
    code_.reset();
    if (!code || *code == 0) return std::nullopt;
    return static_cast<std::uint8_t>(*code);
}

std::optional<char32_t> takeCodePoint(std::string_view& text) {
    const auto lead = static_cast<unsigned char>(text.front());
    text.remove_prefix(1);
    if (lead < 0x80) return lead;
    const int extra = lead >= 0xF8 ? -1 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return std::nullopt;
    // The longer the sequence, the fewer bits its lead byte carries: the mask is 0x1F, 0x0F or
    // 0x07 for one, two or three more bytes. E2 82 AC gives 2, then 0x82, then 0x20AC.
    char32_t cp = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        // The byte that breaks the sequence stays in the text, so the next call starts on it.
        if (text.empty() || (static_cast<unsigned char>(text.front()) & 0xC0) != 0x80) return std::nullopt;
        cp = cp << 6 | (static_cast<unsigned char>(text.front()) & 0x3F);
        text.remove_prefix(1);
    }
    return cp;
}

std::optional<char32_t> singleCodePoint(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::optional<char32_t> cp = takeCodePoint(text);
    if (!text.empty()) return std::nullopt;
    return cp;
}

void appendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        text.push_back(static_cast<char>(0xC0 | c >> 6));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xE0 | c >> 12));
        text.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}
