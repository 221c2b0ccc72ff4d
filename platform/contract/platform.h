// The narrow interface between the game and its host: the only thing game/ and services/ see
// of a back end. Back ends: headless (in memory), the window core over an SDL window (Linux)
// or a Win32 window (Windows), web (a canvas); every run reaches its back end through the
// scripted layer (platform/run/scripted_platform.h), which steps the key script, freezes the
// clock, writes the shots and passes on only pictures that changed.
// Back ends report what happened as values; the services decide what it means for the run.
#pragma once

#include <cstdint>
#include <optional>

struct Picture;

// How long nextKey may wait for a key: not at all, a short while (an empty poll yields the
// processor to the host instead of spinning), or until a key or the end of the run comes.
enum class Wait { no, briefly, forever };

// One event of the keyboard queue.
struct KeyEvent {
    enum class Kind : std::uint8_t {
        key,        // code (and scan): an ordinary key, or code 0/224/240 plus a scan code
        ctrlBreak,  // Ctrl+Break, its own event
        quit,       // the host asks the run to end (window closed, stop signal, nothing more to come)
    };
    Kind kind = Kind::key;
    std::uint8_t code = 0;
    std::uint8_t scan = 0;

    static constexpr KeyEvent character(std::uint8_t code) { return {Kind::key, code, 0}; }
    static constexpr KeyEvent extended(std::uint8_t scan) { return {Kind::key, 0, scan}; }
    static constexpr KeyEvent breakKey() { return {Kind::ctrlBreak, 0, 0}; }
    static constexpr KeyEvent quitRun() { return {Kind::quit, 0, 0}; }
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Local time of day: hours 0..23, minutes 0..59, seconds 0..59, hundredths 0..99.
struct TimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
};

// Whether standard input and output are redirected (a regular file, pipe or socket) rather
// than the console (a terminal, /dev/null, a closed descriptor, or the game screen itself).
struct StreamFacts {
    bool inputRedirected = false;
    bool outputRedirected = false;
};

// What readInputByte found: a byte, the end of the redirected input, or the host asking the
// run to end while it waited.
struct InputByte {
    enum class Kind : std::uint8_t { byte, end, quit };
    Kind kind = Kind::end;
    std::uint8_t value = 0;  // the byte, for Kind::byte

    static constexpr InputByte of(std::uint8_t value) { return {Kind::byte, value}; }
    static constexpr InputByte endOfInput() { return {Kind::end, 0}; }
    static constexpr InputByte quitRun() { return {Kind::quit, 0}; }
    friend bool operator==(const InputByte&, const InputByte&) = default;
};

class Platform {
public:
    virtual ~Platform() = default;

    // The game is about to wait: show the picture. The scripted layer passes a back end only
    // pictures that differ from the one it passed last, so to the game an unchanged picture
    // costs one comparison.
    virtual void present(const Picture& picture) = 0;
    // The oldest queued key event, waiting as told. With Wait::no it never blocks and never
    // gives a quit event; a quit event may come with any other wait.
    virtual std::optional<KeyEvent> nextKey(Wait wait) = 0;
    // Whether the host asks the run to end (the window closed, a stop signal), after looking
    // at the host's pending events. Never waits.
    virtual bool quitRequested() = 0;
    virtual TimeOfDay timeOfDay() = 0;
    virtual void bell() = 0;
    // Sleep about `milliseconds` of real time, letting the host go on (events, browser).
    virtual void pause(int milliseconds) = 0;
    // One byte to standard output (used only when it is redirected).
    virtual void writeOutput(std::uint8_t byte) = 0;
    virtual StreamFacts streams() = 0;
    // One byte of a redirected standard input, waiting for it; its end, or a quit when the
    // host asks the run to end while it waits.
    virtual InputByte readInputByte() = 0;
};
