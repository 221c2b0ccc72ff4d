// Keyboard polling and the key strings. The key queue itself is the platform's; this is where
// its events become the codes the game sees, and where every wait for a key happens.
#include "services/keyboard.h"

#include <utility>

#include "services/faults.h"

bool isRecognisedScan(std::uint8_t scan) {
    return scan == 3 || scan == 15 || (scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) ||
           (scan >= 44 && scan <= 50) || (scan >= 59 && scan <= 68) || (scan >= 71 && scan <= 73) ||
           scan == 75 || scan == 77 || (scan >= 79 && scan <= 140);
}

std::optional<KeyEvent> takeKeyEvent(Machine& m, Wait wait) {
    if (wait != Wait::no) m.platform.present(m.screen);
    std::optional<KeyEvent> event = m.platform.nextKey(wait);
    if (event && event->kind == KeyEvent::Kind::quit) endProgram();
    return event;
}

void discardQueuedKeys(Machine& m) {
    while (m.platform.nextKey(Wait::no)) {
    }
}

namespace {

// The string a queued event delivers, or nothing for the events a poll drops: code 253,
// unrecognised scan codes and Ctrl+Break. A 101-key keyboard reports some keys with 224 or
// 240 in place of code 0; they are taken alike.
std::optional<KeyString> delivered(const KeyEvent& event) {
    if (event.kind != KeyEvent::Kind::key) return std::nullopt;
    if (event.code == 0 || event.code == 224 || event.code == 240) {
        if (!isRecognisedScan(event.scan)) return std::nullopt;
        return KeyString::extended(event.scan);
    }
    if (event.code == 253) return std::nullopt;
    return KeyString::of(event.code);
}

// Every byte of a redirected input is a key, whatever its value, except the LF of a CR LF
// pair whose CR ended the line the intro read: that is the rest of one line end.
KeyString redirectedKey(Machine& m) {
    m.platform.present(m.screen);
    bool afterReturn = std::exchange(m.inputLineEndedWithReturn, false);
    InputByte input = m.platform.readInputByte();
    if (input == InputByte::of('\n') && afterReturn) input = m.platform.readInputByte();
    // The end of the input and the host quitting both end the run normally.
    if (input.kind != InputByte::Kind::byte) endProgram();
    return KeyString::of(input.value);
}

}  // namespace

KeyString pollKey(Machine& m) {
    if (m.streams.inputRedirected) return redirectedKey(m);
    while (std::optional<KeyEvent> event = m.platform.nextKey(Wait::no))
        if (auto key = delivered(*event)) return *key;
    // Nothing queued: rather than return at once into the caller's tight loop, give the
    // processor to the host until a key comes or a short while has passed.
    while (std::optional<KeyEvent> event = takeKeyEvent(m, Wait::briefly))
        if (auto key = delivered(*event)) return *key;
    return KeyString{};
}

KeyString waitForKey(Machine& m) {
    KeyString key;
    while (key.empty()) key = pollKey(m);
    return key;
}

KeyString lowerCase(KeyString text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] >= 'A' && text[i] <= 'Z') text[i] = static_cast<std::uint8_t>(text[i] + 32);
    return text;
}

KeyString secondCharacter(KeyString text) {
    if (text.size() < 2) return KeyString{};
    return KeyString::of(text[1]);
}

bool stringsEqual(KeyString a, KeyString b) { return a == b; }
