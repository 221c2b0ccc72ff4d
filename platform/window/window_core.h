// What a desktop window does beyond its host, written once for the SDL and the Win32 window:
// the key queue and its waits, the keys the window keeps for itself (full screen, Print
// Screen with its notice, or the bell where no notice can be seen), game pads turned into keys
// with a held direction repeating, the mouse pointer hidden while keys are typed and in full
// screen, the VORNHAM_LATENCY report, speech (F2 on and off, F3 the whole screen again), and
// where the window stood, handed back as it closes. A host supplies a WindowHost: its events,
// its picture, its title and letterbox, its bell; and its voice (platform/window/speech.h).
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/contract/platform.h"
#include "platform/host/host.h"
#include "platform/host/host_platform.h"
#include "platform/input/gamepad.h"
#include "platform/input/key_queue.h"
#include "platform/input/typing.h"
#include "platform/window/speech.h"
#include "platform/window/window_place.h"
#include "platform/window/window_platform.h"

// One game pad as a host knows it (an SDL instance, an XInput user index); any value, one
// per pad plugged in.
using PadId = int;

// What the host's events mean, told to the core while the host takes them.
class WindowInput {
public:
    // A key typed (for the queue), Print Screen or F12, Alt+Enter, F2, F3.
    virtual void act(const WindowAction& action) = 0;
    // A pad came: the player is told what its buttons do.
    virtual void padPlugged(PadId pad) = 0;
    // A pad as it is now, after any change of its buttons or stick: the core makes its keys,
    // and a held direction's repeats. A pad not plugged before counts as plugged quietly. (A
    // host whose poller makes the keys itself, XInput's, hands them to act() as keys.)
    virtual void padMoved(PadId pad, const PadState& state) = 0;
    virtual void padUnplugged(PadId pad) = 0;
    // The keyboard focus came or went: whatever was held is released elsewhere, so no held
    // direction goes on repeating.
    virtual void focusMoved() = 0;
    // The window was closed, or the session is ending.
    virtual void closeRequested() = 0;
    // The mouse moved on the screen while the pointer was hidden (a host tells nothing else:
    // not a move it made itself, nor one of the window under a pointer standing still).
    virtual void pointerMoved() = 0;

protected:
    ~WindowInput() = default;
};

// The host's side of a desktop window: a small interface over its events, its picture and its
// window. Every call comes from the game's thread.
class WindowHost {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~WindowHost() = default;

    // Takes the host's events that are waiting, telling `input` what they mean; with none
    // waiting, waits for one, but not past `until` (nullopt: no limit of the core's; a stop
    // request still wakes the wait, by a message or by the host's own short slices). May
    // return early, having taken an event or not; the core asks again as long as it waits.
    virtual void takeEvents(std::optional<Clock::time_point> until, WindowInput& input) = 0;
    // Takes a picture (only changed ones come): true when it was drawn at once, false when it
    // is held (for the next refresh, or until a hidden window shows again).
    virtual bool show(const Picture& picture, Clock::time_point now) = 0;
    // Does what the host's own timing owes by `now`: a held picture drawn, a notice taken
    // down. True when a picture was drawn.
    virtual bool settle(Clock::time_point now) = 0;
    // When settle next has work to do, if ever.
    virtual std::optional<Clock::time_point> deadline() const = 0;
    // A picture is held, to be drawn by a later settle.
    virtual bool drawPending() const = 0;
    // The picture taken last; nullptr before the first.
    virtual const Picture* shown() const = 0;
    // Shows `message` for a few seconds: in the title, and in full screen in the letterbox
    // beside the picture where there is room for it.
    virtual void announce(const std::string& message, Clock::time_point now) = 0;
    // Whether a message announced now can be read: in a window the title shows it; in full
    // screen only a letterbox wide enough does.
    virtual bool noticeSeen() const = 0;
    virtual void toggleFullscreen() = 0;
    // The window's size and place as a window (whatever full screen or maximising made of
    // them since), and whether it is in full screen. The place is the frame's top left corner
    // (the inside's where there is no frame), the measure the host opens a window at.
    virtual WindowPlace place() const = 0;
    // A beep, which never makes the caller wait.
    virtual void ring() = 0;
    // Shows the mouse pointer over the window again, or hides it there (it is shown as the
    // window opens); hidden, the host tells pointerMoved when the mouse moves.
    virtual void showPointer(bool shown) = 0;
};

// The window back end's Platform: a WindowHost with the behaviour above.
class WindowCore final : public HostPlatform, private WindowInput {
public:
    using Clock = WindowHost::Clock;
    // The core's clock; the tests give one they move themselves.
    using Now = std::function<Clock::time_point()>;
    // A line for standard error (latency figures, a shot that could not be saved).
    using Report = std::function<void(const std::string& line)>;

    // Of `options` the core keeps the shot folder and shape, the streams, the latency switch
    // and the closing callback, and speaks through `openSpeech`'s voice what options.speech
    // hands it; the size, place and full screen are the host's to open with. A window opened
    // in full screen hides the pointer at once; one opened with options.speak opens its voice
    // at once (or says in a line that it has none).
    WindowCore(std::unique_ptr<WindowHost> host, const WindowOptions& options, OpenSpeech openSpeech = {},
               Now now = Clock::now, Report report = {});
    WindowCore(const WindowCore&) = delete;
    WindowCore& operator=(const WindowCore&) = delete;
    // Takes its sink out of options.speech, tells options.closing where the window stood,
    // then closes it.
    ~WindowCore() override;

    void present(const Picture& picture) override;
    // A quit once the window is closed or a stop is requested (never with Wait::no), else the
    // oldest queued key; with none, nothing at once for Wait::no, or after the host's events
    // were taken for BRIEF_WAIT (Wait::briefly) or until a key or the end comes
    // (Wait::forever). A wait wakes for every deadline on the way: a held picture, a notice
    // going, a pad's repeat.
    std::optional<KeyEvent> nextKey(Wait wait) override;
    bool quitRequested() override;
    void bell() override;
    void pause(int milliseconds) override;

private:
    // While a redirected standard input has nothing to read, the window takes its events.
    bool waitForInput() override;
    void act(const WindowAction& action) override;
    void padPlugged(PadId pad) override;
    void padMoved(PadId pad, const PadState& state) override;
    void padUnplugged(PadId pad) override;
    void focusMoved() override;
    void closeRequested() override;
    void pointerMoved() override;

    void showPointer(bool shown);
    bool endRequested() const;
    // The host's waiting events, without waiting, and what is due by now.
    void drain();
    // Takes events until `until` passes, the run is to end, or (stopAtKey) a key is queued.
    void takeEventsUntil(std::optional<Clock::time_point> until, bool stopAtKey);
    std::optional<QueuedKey> waitForKey(Wait wait);
    void settle(Clock::time_point now);
    std::optional<Clock::time_point> nextDeadline() const;
    void queueKey(const KeyEvent& key, Clock::time_point now);
    void saveScreenshot(Clock::time_point now);
    void reportLatency(Clock::time_point now, bool drawn);

    struct Pad {
        PadState state;  // as the host last reported it
        PadKeys keys;
    };

    std::unique_ptr<WindowHost> host_;
    WindowOptions options_;
    Now now_;
    Report report_;
    KeyQueue queue_;
    std::map<PadId, Pad> pads_;
    std::vector<KeyEvent> padKeys_;  // kept between events so that a pad allocates once
    bool closeRequested_ = false;
    bool pointerShown_ = true;
    std::vector<QueuedKey> awaitingPicture_;  // keys delivered since the last picture
    SpeakingSink speaking_;
};
