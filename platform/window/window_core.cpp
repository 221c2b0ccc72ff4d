// The desktop window's behaviour beyond its host.
#include "platform/window/window_core.h"

#include <algorithm>
#include <cstdio>

#include "platform/host/folders.h"
#include "platform/host/stop_signals.h"
#include "platform/images/png.h"

namespace {

using Clock = WindowCore::Clock;

// How often a wait for redirected standard input takes the window's events meanwhile.
constexpr auto INPUT_LOOK = std::chrono::milliseconds(10);

// An empty time means no deadline, so the other one wins; only two empty ones give an empty
// result, which the host takes as a wait without a limit.
std::optional<Clock::time_point> earliest(std::optional<Clock::time_point> a,
                                          std::optional<Clock::time_point> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

std::string describe(const KeyEvent& key) {
    if (key.kind == KeyEvent::Kind::ctrlBreak) return "Ctrl+Break";
    // These three codes print with their scan number: code 0 with scan 59 reads "0/59", while code
    // 13 reads "13".
    if (key.code == 0 || key.code == 224 || key.code == 240)
        return std::to_string(key.code) + "/" + std::to_string(key.scan);
    return std::to_string(key.code);
}

void toStandardError(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

}  // namespace

WindowCore::WindowCore(std::unique_ptr<WindowHost> host, const WindowOptions& options, OpenSpeech openSpeech,
                       Now now, Report report)
    : HostPlatform(options.streams),
      host_(std::move(host)),
      options_(options),
      now_(std::move(now)),
      report_(report ? std::move(report) : Report(toStandardError)),
      speaking_(std::move(openSpeech), report_) {
    // pointerShown_ starts true, matching a newly opened window, so this call does reach the host.
    if (host_->place().fullscreen) showPointer(false);
    // The link now points into this object, so the destructor has to clear it before speaking_
    // goes.
    if (options_.speech) options_.speech->sink = &speaking_;
    speaking_.setOn(options_.speak, false);
}

// The body runs before any member is destroyed, so host_ can still say where the window stood.
WindowCore::~WindowCore() {
    if (options_.speech) options_.speech->sink = nullptr;
    if (options_.closing) options_.closing(host_->place());
}

// ---- What the game calls ----------------------------------------------------------------

void WindowCore::present(const Picture& picture) {
    // The clock is read again after show, so the figure includes the drawing. A held picture
    // leaves the keys waiting until settle draws it.
    if (host_->show(picture, now_())) reportLatency(now_(), true);
}

std::optional<KeyEvent> WindowCore::nextKey(Wait wait) {
    drain();
    // The game waits again and no picture came, nor is one held for the next refresh: the
    // keys delivered since the last picture left the screen as it was.
    if (wait != Wait::no && !host_->drawPending()) reportLatency(now_(), false);
    const std::optional<QueuedKey> entry = waitForKey(wait);
    if (!entry) return std::nullopt;
    // The cap bounds the list when the game keeps taking keys without a picture or a wait between
    // them; a key beyond it is still delivered, just not timed.
    if (entry->key.kind != KeyEvent::Kind::quit && options_.latencyReport &&
        awaitingPicture_.size() < KEY_QUEUE_CAPACITY)
        awaitingPicture_.push_back(*entry);
    return entry->key;
}

// Draining first lets a close that is still waiting among the host's events count in this very
// call.
bool WindowCore::quitRequested() {
    drain();
    return endRequested();
}

void WindowCore::bell() { host_->ring(); }

// Keys typed meanwhile stay queued and do not shorten the pause; a close or a stop request does.
void WindowCore::pause(int milliseconds) {
    takeEventsUntil(now_() + std::chrono::milliseconds(milliseconds), false);
}

bool WindowCore::waitForInput() {
    takeEventsUntil(now_() + INPUT_LOOK, false);
    return endRequested();
}

// ---- The waits --------------------------------------------------------------------------

bool WindowCore::endRequested() const { return closeRequested_ || stopRequested(); }

void WindowCore::drain() {
    // A limit of now makes the host take what is waiting without sleeping.
    host_->takeEvents(now_(), *this);
    settle(now_());
}

void WindowCore::takeEventsUntil(std::optional<Clock::time_point> until, bool stopAtKey) {
    for (;;) {
        const Clock::time_point now = now_();
        // Settling comes before the tests because a pad's repeat due now may queue the very key
        // that stopAtKey looks for.
        settle(now);
        if (endRequested() || (stopAtKey && !queue_.empty()) || (until && now >= *until)) return;
        // The limit is worked out afresh each round, as events change the deadlines. With 100 ms
        // left and a pad repeat due in 30, the host waits at most 30 ms, the next round queues the
        // repeat, and a pause then waits out the rest.
        host_->takeEvents(earliest(until, nextDeadline()), *this);
    }
}

std::optional<QueuedKey> WindowCore::waitForKey(Wait wait) {
    // Fixed once, so that early returns from the host do not lengthen a brief wait.
    const Clock::time_point until = now_() + BRIEF_WAIT;
    for (;;) {
        // The end goes ahead of keys still queued, except with Wait::no, which goes on emptying
        // the queue.
        if (endRequested() && wait != Wait::no) return QueuedKey{KeyEvent::quitRun(), now_()};
        // Popping before the time test means a key that arrives just at the limit is still
        // returned.
        if (std::optional<QueuedKey> entry = queue_.pop()) return entry;
        if (wait == Wait::no) return std::nullopt;
        if (wait == Wait::briefly && now_() >= until) return std::nullopt;
        takeEventsUntil(wait == Wait::briefly ? std::optional(until) : std::nullopt, true);
    }
}

void WindowCore::settle(Clock::time_point now) {
    padKeys_.clear();
    for (auto& [id, pad] : pads_) {
        const std::optional<Clock::time_point> due = pad.keys.deadline();
        // Feeding the last reported state again once the deadline has passed is what makes a held
        // direction repeat without a new event from the host.
        if (due && now >= *due) pad.keys.update(pad.state, now, padKeys_);
    }
    for (const KeyEvent& key : padKeys_) queueKey(key, now);
    if (host_->settle(now)) reportLatency(now_(), true);
}

// Whatever settle acts on must be counted here, or a wait would sleep past it.
std::optional<Clock::time_point> WindowCore::nextDeadline() const {
    std::optional<Clock::time_point> when = host_->deadline();
    for (const auto& [id, pad] : pads_) when = earliest(when, pad.keys.deadline());
    return when;
}

// A full queue refuses the key with the bell, as the PC did.
void WindowCore::queueKey(const KeyEvent& key, Clock::time_point now) {
    // The time stored here is the arrival that reportLatency measures from.
    if (!queue_.push({key, now})) host_->ring();
}

// ---- What the host's events mean --------------------------------------------------------

// A key typed hides the pointer, until the mouse moves; so does going to full screen.
void WindowCore::act(const WindowAction& action) {
    const Clock::time_point now = now_();
    showPointer(false);
    switch (action.kind) {
        case WindowAction::Kind::key: queueKey(action.key, now); break;
        case WindowAction::Kind::screenshot: saveScreenshot(now); break;
        case WindowAction::Kind::toggleFullscreen: host_->toggleFullscreen(); break;
        case WindowAction::Kind::toggleSpeech: speaking_.toggle(); break;
        case WindowAction::Kind::repeatScreen:
            if (options_.speech && options_.speech->describeScreen) options_.speech->describeScreen();
            break;
    }
}

void WindowCore::padPlugged(PadId pad) {
    // A pad already known keeps its state and its repeat timing.
    pads_.try_emplace(pad);
    host_->announce(std::string(PAD_HINT), now_());
}

void WindowCore::padMoved(PadId pad, const PadState& state) {
    const Clock::time_point now = now_();
    Pad& p = pads_[pad];
    p.state = state;
    padKeys_.clear();
    p.keys.update(state, now, padKeys_);
    for (const KeyEvent& key : padKeys_) queueKey(key, now);
}

// The pad's repeat deadline goes with its entry, so no wait wakes for it again.
void WindowCore::padUnplugged(PadId pad) { pads_.erase(pad); }

void WindowCore::focusMoved() {
    for (auto& [id, pad] : pads_) {
        pad.keys.reset();
        pad.state = {};
    }
}

void WindowCore::closeRequested() { closeRequested_ = true; }

void WindowCore::pointerMoved() { showPointer(true); }

void WindowCore::showPointer(bool shown) {
    if (pointerShown_ == shown) return;
    pointerShown_ = shown;
    host_->showPointer(shown);
}

// ---- Shots and the latency report -------------------------------------------------------

void WindowCore::saveScreenshot(Clock::time_point now) {
    // The leading :: picks the free function; without it the member of the same name would hide
    // it.
    const SavedScreenshot saved =
        ::saveScreenshot(host_->shown(), options_.shots, options_.shotDir, localCalendar(), pathExists);
    host_->announce(saved.notice, now);
    // Where nothing can show the message, the bell says that something happened.
    if (!host_->noticeSeen()) host_->ring();
    if (!saved.failure.empty()) report_(saved.failure);
}

// Without the latency option the list stays empty, so callers need not test the option themselves.
void WindowCore::reportLatency(Clock::time_point now, bool drawn) {
    for (const QueuedKey& entry : awaitingPicture_) {
        // A floating-point count keeps the fraction: 16,700 microseconds print as "16.70 ms".
        const double ms = std::chrono::duration<double, std::milli>(now - entry.arrived).count();
        char figure[32];
        std::snprintf(figure, sizeof figure, "%.2f ms", ms);
        report_("vornham: latency: key " + describe(entry.key) + " to " +
                (drawn ? "picture " : "unchanged screen ") + figure);
    }
    awaitingPicture_.clear();
}
