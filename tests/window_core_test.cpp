// The window core on a stand-in host whose events come at moments of a clock the test moves:
// the key waits and the deadlines they wake for, the window's actions, a shot's notice or
// bell, game pads' repeats, the latency report, and the place handed back at closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/contract/picture.h"
#include "platform/images/png.h"
#include "platform/input/gamepad.h"
#include "platform/input/key_queue.h"
#include "platform/window/window_core.h"
#include "temp_folder.h"

namespace {

using Clock = WindowHost::Clock;
using std::chrono::milliseconds;

// A host whose events are scheduled at moments of its own clock. Taking events delivers those
// due; waiting moves the clock to the next event or to the limit, whichever comes first, so
// that a test never sleeps.
class FakeHost final : public WindowHost {
public:
    // The queue is read from its front and isn't sorted, so an event queued with an earlier moment
    // behind a later one waits until that later one has gone. Queue events in the order of their
    // moments.
    struct Event {
        Clock::time_point at;
        std::function<void(WindowInput&)> deliver;
    };

    Clock::time_point now = Clock::time_point{} + std::chrono::hours(1);

    // What the host does and says.
    std::deque<Event> events;
    // When true, show() draws at once and settle() has nothing to do. When false, the picture is
    // held until `refresh` after the moment it was shown.
    bool drawsAtOnce = true;
    milliseconds refresh{16};
    // What noticeSeen() answers: false plays the part of a screen where an announced notice can't
    // be read.
    bool noticeVisible = true;
    WindowPlace where{{800, 600}, WindowPosition{30, 40}, false};

    // What the core asked of it.
    std::vector<std::optional<Clock::time_point>> waits;
    std::vector<std::string> notices;
    // The moments the core passed in when a picture was drawn, by show() or by settle().
    std::vector<Clock::time_point> drawn;
    int rings = 0;
    int fullscreenSwitches = 0;
    std::vector<bool> pointer;  // each showPointer asked for
    // The core owns the host, so a test can't ask the host whether it is gone. The destructor
    // writes to this flag, which belongs to the test and must outlive the host.
    bool* destroyed = nullptr;

    ~FakeHost() override {
        if (destroyed) *destroyed = true;
    }

    // Counts from the clock as it stands at this call, not from the start of the test: after the
    // clock has moved 12 ms, at(0) means 12 ms in.
    void at(milliseconds after, std::function<void(WindowInput&)> deliver) {
        events.push_back({now + after, std::move(deliver)});
    }

    // Delivers what is already due and then returns without moving the clock. With nothing due, a
    // limit at or before now makes this a plain poll. Otherwise the clock jumps: with an event 30
    // ms ahead and a limit 100 ms ahead it moves 30 ms and delivers the event; with the event at
    // 101 ms it moves 100 ms and leaves the event queued.
    void takeEvents(std::optional<Clock::time_point> until, WindowInput& input) override {
        waits.push_back(until);
        if (!deliverDue(input) && (!until || *until > now)) {
            // An event exactly at the limit still counts as within the wait.
            if (!events.empty() && (!until || events.front().at <= *until)) {
                now = std::max(now, events.front().at);
            } else if (until) {
                now = *until;
            } else {
                // No limit and no event would be a wait without end. The test fails here, and the
                // close request gives the core a reason to stop waiting, so the run doesn't hang.
                ADD_FAILURE() << "the core waits with nothing to come";
                input.closeRequested();
            }
            // After a jump to the limit this usually finds nothing due; after a jump to an event
            // it delivers that one and others set for the same moment.
            deliverDue(input);
        }
    }
    // Keeps its own copy of the picture, which shown() points to. A picture shown while another is
    // held replaces it, and the refresh is counted again from the new moment.
    bool show(const Picture& picture, Clock::time_point when) override {
        picture_ = picture;
        held_ = !drawsAtOnce;
        if (held_) drawAt_ = when + refresh;
        else drawn.push_back(when);
        return drawsAtOnce;
    }
    // Draws the held picture once its moment has come and answers true for that one call. Called
    // too early, or with nothing held, it changes nothing.
    bool settle(Clock::time_point when) override {
        if (!held_ || when < drawAt_) return false;
        held_ = false;
        drawn.push_back(when);
        return true;
    }
    // The moment the core must wake for to call settle() in time; empty when no picture is held,
    // so that it sets no limit on a wait.
    std::optional<Clock::time_point> deadline() const override {
        return held_ ? std::optional(drawAt_) : std::nullopt;
    }
    bool drawPending() const override { return held_; }
    // Null until the first show().
    const Picture* shown() const override { return picture_ ? &*picture_ : nullptr; }
    void announce(const std::string& message, Clock::time_point) override { notices.push_back(message); }
    bool noticeSeen() const override { return noticeVisible; }
    void toggleFullscreen() override { ++fullscreenSwitches; }
    WindowPlace place() const override { return where; }
    void ring() override { ++rings; }
    void showPointer(bool shown) override { pointer.push_back(shown); }

private:
    // Runs the events due at the present clock and tells whether there were any. An event leaves
    // the queue before it runs, so its action sees a queue without it, and one it adds that is due
    // now, at the front, runs in the same call.
    bool deliverDue(WindowInput& input) {
        bool any = false;
        while (!events.empty() && events.front().at <= now) {
            const auto deliver = std::move(events.front().deliver);
            events.pop_front();
            deliver(input);
            any = true;
        }
        return any;
    }

    std::optional<Picture> picture_;
    bool held_ = false;
    // Has a meaning only while held_ is true.
    Clock::time_point drawAt_{};
};

// The code is captured by value, because the function runs later, when the host takes its events.
std::function<void(WindowInput&)> typed(std::uint8_t code) {
    return [code](WindowInput& input) { input.act({WindowAction::Kind::key, KeyEvent::character(code)}); };
}
std::function<void(WindowInput&)> doing(WindowAction::Kind kind) {
    return [kind](WindowInput& input) { input.act({kind, {}}); };
}

// A pad's report is its whole state, not a change: this one says that the given button is down and
// the others are up, and an empty PadState lets everything go.
PadState holding(PadButton button) {
    PadState state;
    state[button] = true;
    return state;
}

// Holds one core on one FakeHost. The core owns the host and host_ merely points to it, so host()
// and now() may not be used after core_.reset() until open() has run again.
class WindowCoreTest : public ::testing::Test {
protected:
    // By the time this body runs the members below are initialised, openSpeech_ among them, which
    // open() hands to the core.
    WindowCoreTest() { open({}); }

    void open(WindowOptions options) {
        // The old core goes before the new one is built. Replacing it by assignment alone would
        // destroy it afterwards, and as a closing window takes its sink out of the link, it could
        // clear the one the new window had just put there.
        core_.reset();
        // A folder left at "." becomes the test's own temporary one, so shots don't land in the
        // working folder; a folder named by the test is kept.
        if (options.shotDir == ".") options.shotDir = shots_.path().string();
        auto host = std::make_unique<FakeHost>();
        // Set before the core is built, since the core's clock reads the time through host_.
        host_ = host.get();
        core_ = std::make_unique<WindowCore>(
            std::move(host), options, openSpeech_, [this] { return host_->now; },
            [this](const std::string& line) { reported_.push_back(line); });
    }

    WindowCore& core() { return *core_; }
    FakeHost& host() { return *host_; }
    Clock::time_point now() const { return host_->now; }

    // Polls until no key is left, without moving the clock. Tests also call it just to have the
    // events due now delivered. It ends after a close request too, since a poll then gives
    // nothing, where a longer wait would go on giving quitRun.
    std::vector<KeyEvent> drain() {
        std::vector<KeyEvent> keys;
        while (std::optional<KeyEvent> key = core().nextKey(Wait::no)) keys.push_back(*key);
        return keys;
    }

    // The host's voice: what it was asked to say ("!" before an interrupting text), and
    // whether there is a service to open, and whether it takes what it is given.
    struct Voice {
        bool service = true;
        bool refuses = false;
        // Counts attempts to open the voice, the failed ones included.
        int opened = 0;
        std::vector<std::string> said;
    };
    class FakeSpeech final : public Speech {
    public:
        // What is said is kept in the fixture's Voice, not here, so a test can read it whatever
        // the window does with its speech object.
        explicit FakeSpeech(Voice& voice) : voice_(voice) {}
        // A refused text isn't added to `said`; the error set here is what the core's report
        // quotes.
        bool say(const std::string& text, bool interrupt, std::string& error) override {
            if (voice_.refuses) {
                error = "the voice broke";
                return false;
            }
            voice_.said.push_back((interrupt ? "!" : "") + text);
            return true;
        }

    private:
        Voice& voice_;
    };

    TempFolder shots_;
    std::vector<std::string> reported_;
    Voice voice_;
    OpenSpeech openSpeech_ = [this](std::string& error) -> std::unique_ptr<Speech> {
        ++voice_.opened;
        if (!voice_.service) {
            error = "no service here";
            return nullptr;
        }
        return std::make_unique<FakeSpeech>(voice_);
    };
    std::unique_ptr<WindowCore> core_;
    FakeHost* host_ = nullptr;
    NarrationLink link_;  // what the program would hand the window for its speech

    // A window with a link for its speech, speaking from the start or not.
    NarrationLink& openSpeaking(bool speak) {
        WindowOptions options;
        // The core puts its sink into this link, and tests speak through it with tell().
        options.speech = &link_;
        options.speak = speak;
        open(options);
        return link_;
    }
};

}  // namespace

// ---- Key waits --------------------------------------------------------------------------

TEST_F(WindowCoreTest, EachWaitGivesTheOldestKeyOrWaitsAsLongAsItSays) {
    // The second row's key is 5 ms away and a poll doesn't wait for it. The fifth row's key comes
    // 1 ms after the brief wait has ended, so the wait gives nothing and lasts exactly BRIEF_WAIT.
    const struct {
        Wait wait;
        std::optional<milliseconds> keyAfter;  // when a key is typed, if at all
        std::optional<KeyEvent> given;
        milliseconds waited;
    } cases[] = {
        {Wait::no, milliseconds(0), KeyEvent::character('a'), milliseconds(0)},
        {Wait::no, milliseconds(5), std::nullopt, milliseconds(0)},
        {Wait::briefly, milliseconds(30), KeyEvent::character('a'), milliseconds(30)},
        {Wait::briefly, std::nullopt, std::nullopt, BRIEF_WAIT},
        {Wait::briefly, BRIEF_WAIT + milliseconds(1), std::nullopt, BRIEF_WAIT},
        {Wait::forever, milliseconds(60000), KeyEvent::character('a'), milliseconds(60000)},
    };
    for (const auto& c : cases) {
        // A new window for each row: a key not yet delivered in one row would otherwise turn up in
        // the next. The new host brings a new clock, so the start is read after this.
        open({});
        if (c.keyAfter) host().at(*c.keyAfter, typed('a'));
        const Clock::time_point start = now();
        EXPECT_EQ(core().nextKey(c.wait), c.given) << static_cast<int>(c.wait);
        EXPECT_EQ(now() - start, c.waited) << static_cast<int>(c.wait);
    }
}

TEST_F(WindowCoreTest, KeysComeInTheOrderTypedAndAFullQueueRefusesWithTheBell) {
    host().at(milliseconds(0), [](WindowInput& input) {
        // The keys arrive in one delivery with none read in between, so the queue fills and the
        // last two are refused with one ring each. The codes count up from 0, which lets the order
        // be checked against the index below.
        for (std::size_t i = 0; i < KEY_QUEUE_CAPACITY + 2; ++i)
            input.act({WindowAction::Kind::key, KeyEvent::character(static_cast<std::uint8_t>(i))});
    });
    const std::vector<KeyEvent> keys = drain();
    ASSERT_EQ(keys.size(), KEY_QUEUE_CAPACITY);
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i].code, i);
    EXPECT_EQ(host().rings, 2);
}

// The key typed before the close request is still given first. After that a poll gives nothing,
// while the waits that would last give quitRun at once, and again when asked again.
TEST_F(WindowCoreTest, ClosingTheWindowEndsEveryWaitButAPoll) {
    host().at(milliseconds(0), typed('b'));
    host().at(milliseconds(0), [](WindowInput& input) { input.closeRequested(); });
    EXPECT_EQ(core().nextKey(Wait::no), KeyEvent::character('b'));
    EXPECT_EQ(core().nextKey(Wait::no), std::nullopt);
    EXPECT_TRUE(core().quitRequested());
    EXPECT_EQ(core().nextKey(Wait::briefly), KeyEvent::quitRun());
    EXPECT_EQ(core().nextKey(Wait::forever), KeyEvent::quitRun());
}

TEST_F(WindowCoreTest, APauseTakesEventsForItsLengthAndKeepsTheKeysTyped) {
    host().at(milliseconds(40), typed('x'));
    const Clock::time_point start = now();
    // The key at 40 ms neither cuts the pause short nor is lost: the pause runs its 250 ms and the
    // key stays queued for the next read.
    core().pause(250);
    EXPECT_EQ(now() - start, milliseconds(250));
    EXPECT_EQ(drain(), (std::vector<KeyEvent>{KeyEvent::character('x')}));
}

// A picture held for the next refresh is drawn at its moment, not when the next key comes.
TEST_F(WindowCoreTest, AWaitWakesForAHeldPicture) {
    host().drawsAtOnce = false;
    const Clock::time_point start = now();
    // Shown at `start` and held, so it is due 16 ms later, long before the key at 5000 ms. The
    // wait has to be split there: wake at 16 ms, settle the picture, then go on waiting for the
    // key.
    core().present(Picture{});
    host().at(milliseconds(5000), typed('k'));
    EXPECT_EQ(core().nextKey(Wait::forever), KeyEvent::character('k'));
    EXPECT_EQ(host().drawn, (std::vector<Clock::time_point>{start + host().refresh}));
    // The host was asked to wait until exactly the picture's moment, not polled at short steps
    // that happened to meet it.
    EXPECT_NE(std::find(host().waits.begin(), host().waits.end(), start + host().refresh),
              host().waits.end());
}

// ---- Game pads --------------------------------------------------------------------------

TEST_F(WindowCoreTest, APluggedPadIsToldWhatItsButtonsDo) {
    host().at(milliseconds(0), [](WindowInput& input) { input.padPlugged(7); });
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(host().notices, (std::vector<std::string>{std::string(PAD_HINT)}));
}

TEST_F(WindowCoreTest, AHeldDirectionRepeatsLikeAHeldKeyAndAWaitWakesForIt) {
    const Clock::time_point start = now();
    host().at(milliseconds(0), [](WindowInput& input) {
        input.padPlugged(1);
        input.padMoved(1, holding(PadButton::dpadRight));
    });
    EXPECT_EQ(core().nextKey(Wait::no), KeyEvent::extended(77));
    // No event is queued any more, so the core must give the host the repeat's moment as its
    // limit. A wait without a limit would fail in FakeHost::takeEvents.
    EXPECT_EQ(core().nextKey(Wait::forever), KeyEvent::extended(77));
    EXPECT_EQ(now() - start, REPEAT_DELAY);
    EXPECT_EQ(core().nextKey(Wait::forever), KeyEvent::extended(77));
    EXPECT_EQ(now() - start, REPEAT_DELAY + REPEAT_INTERVAL);
}

TEST_F(WindowCoreTest, ARepeatStopsWhenTheDirectionIsLetGoThePadGoesOrTheFocusMoves) {
    const std::function<void(WindowInput&)> stops[] = {
        [](WindowInput& input) { input.padMoved(1, {}); },
        [](WindowInput& input) { input.padUnplugged(1); },
        [](WindowInput& input) { input.focusMoved(); },
    };
    // The press gives its first key at once, and the stop comes at 100 ms, before REPEAT_DELAY has
    // passed. The pause of 2000 ms then leaves ample time for a repeat that wasn't stopped to show
    // itself.
    for (const auto& stop : stops) {
        open({});
        host().at(milliseconds(0), [](WindowInput& input) { input.padMoved(1, holding(PadButton::dpadUp)); });
        host().at(milliseconds(100), stop);
        EXPECT_EQ(core().nextKey(Wait::no), KeyEvent::extended(72));
        core().pause(2000);
        EXPECT_TRUE(drain().empty());
    }
}

// Letting go on pad 1 gives no key and leaves pad 2's key in place, so two presses give two keys
// in the order of the reports.
TEST_F(WindowCoreTest, TwoPadsEachGiveTheirOwnKeys) {
    host().at(milliseconds(0), [](WindowInput& input) {
        input.padMoved(1, holding(PadButton::south));
        input.padMoved(2, holding(PadButton::north));
        input.padMoved(1, {});
    });
    EXPECT_EQ(drain(), (std::vector<KeyEvent>{KeyEvent::character(' '), KeyEvent::character('b')}));
}

// ---- The window's actions ---------------------------------------------------------------

TEST_F(WindowCoreTest, AltEnterSwitchesFullScreenAndDeliversNothing) {
    host().at(milliseconds(0), doing(WindowAction::Kind::toggleFullscreen));
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(host().fullscreenSwitches, 1);
}

// The notice says what became of the shot; where it cannot be seen (full screen with no
// letterbox to write in), the bell says that something happened.
TEST_F(WindowCoreTest, AShotIsSavedAndSaidOrRungForWhereNothingCanBeSeen) {
    // Both rounds save into the same shots_ folder, which open() doesn't empty: one file after the
    // first round, two after the second.
    for (const bool seen : {true, false}) {
        open({});
        host().noticeVisible = seen;
        core().present(Picture{});
        host().at(milliseconds(0), doing(WindowAction::Kind::screenshot));
        EXPECT_TRUE(drain().empty());
        ASSERT_EQ(host().notices.size(), 1u);
        EXPECT_EQ(host().notices[0].rfind("saved vornham-", 0), 0u) << host().notices[0];
        EXPECT_EQ(shots_.files().size(), seen ? 1u : 2u);
        EXPECT_EQ(host().rings, seen ? 0 : 1);
        EXPECT_TRUE(reported_.empty());
    }
}

// Print Screen saves the picture at 4:3 unless the settings ask for the raw record.
TEST_F(WindowCoreTest, AShotIsAtFourByThreeOrRawAsTheSettingsSay) {
    Picture picture;
    // One changed pixel, so the file compared below isn't that of an empty picture.
    picture.raster[0] = 1;
    for (const ShotShape shape : {ShotShape::fourByThree, ShotShape::raw}) {
        // A folder for each shape, so that the one file found in it is this round's shot.
        const TempFolder folder;
        WindowOptions options;
        options.shotDir = folder.path().string();
        options.shots = shape;
        open(options);
        core().present(picture);
        host().at(milliseconds(0), doing(WindowAction::Kind::screenshot));
        drain();
        const std::vector<std::string> files = folder.files();
        ASSERT_EQ(files.size(), 1u);
        const std::vector<std::uint8_t> expected = encodeShotPng(picture, shape);
        // Compared as a truth value, so that a mismatch doesn't print two PNG files' bytes.
        EXPECT_TRUE(fileText(folder / files[0]) == std::string(expected.begin(), expected.end()));
    }
}

// The pointer goes while keys are typed and in full screen, and comes back when the mouse moves.
TEST_F(WindowCoreTest, ThePointerHidesForKeysAndFullScreenAndComesBackWhenTheMouseMoves) {
    const auto moved = [](WindowInput& input) { input.pointerMoved(); };
    host().at(milliseconds(0), typed('a'));
    host().at(milliseconds(0), typed('b'));
    drain();
    // Two keys but one request: the host is told when the pointer's state changes, not at each
    // key. The two moves below likewise bring one request to show it.
    EXPECT_EQ(host().pointer, (std::vector<bool>{false}));
    host().at(milliseconds(0), moved);
    host().at(milliseconds(0), moved);
    drain();
    EXPECT_EQ(host().pointer, (std::vector<bool>{false, true}));
    host().at(milliseconds(0), doing(WindowAction::Kind::toggleFullscreen));
    drain();
    EXPECT_EQ(host().pointer, (std::vector<bool>{false, true, false}));

    // A window opened in full screen hides it at once.
    auto host = std::make_unique<FakeHost>();
    // Set before the core is built, because the core looks at the host's place as it opens.
    host->where.fullscreen = true;
    FakeHost& full = *host;
    // This host has its own clock, so the core reads that one and not the fixture's. `full` stays
    // valid while the core lives, since the core owns the host.
    const WindowCore core(std::move(host), {}, {}, [&full] { return full.now; });
    EXPECT_EQ(full.pointer, (std::vector<bool>{false}));
}

TEST_F(WindowCoreTest, AShotThatCannotBeSavedSaysWhyAndReportsIt) {
    WindowOptions options;
    // This folder is never created, so writing the file fails. The player gets the short notice
    // and the report gets the full line.
    options.shotDir = (shots_.path() / "missing").string();
    open(options);
    core().present(Picture{});
    host().at(milliseconds(0), doing(WindowAction::Kind::screenshot));
    drain();
    ASSERT_EQ(host().notices.size(), 1u);
    EXPECT_EQ(host().notices[0].rfind("screenshot failed", 0), 0u) << host().notices[0];
    ASSERT_EQ(reported_.size(), 1u);
    EXPECT_NE(reported_[0].find("cannot save the screenshot"), std::string::npos) << reported_[0];
}

TEST_F(WindowCoreTest, AShotBeforeAnyPictureSaysSo) {
    host().at(milliseconds(0), doing(WindowAction::Kind::screenshot));
    drain();
    EXPECT_EQ(host().notices, (std::vector<std::string>{"no picture to save yet"}));
    EXPECT_TRUE(shots_.files().empty());
}

TEST_F(WindowCoreTest, TheGamesBellRingsTheHosts) {
    core().bell();
    EXPECT_EQ(host().rings, 1);
}

// ---- The latency report -----------------------------------------------------------------

TEST_F(WindowCoreTest, LatencyIsReportedFromAKeysArrivalToThePictureThatAnswersIt) {
    WindowOptions options;
    options.latencyReport = true;
    open(options);
    // Drawn at once.
    host().at(milliseconds(0), typed('a'));
    EXPECT_EQ(core().nextKey(Wait::no), KeyEvent::character('a'));
    // Moves the clock by hand, standing for the 12 ms the game takes to answer the key.
    host().now += milliseconds(12);
    core().present(Picture{});
    // Held for the refresh, drawn 16 ms later in the wait.
    host().drawsAtOnce = false;
    host().at(milliseconds(0), typed('b'));
    EXPECT_EQ(core().nextKey(Wait::no), KeyEvent::character('b'));
    core().present(Picture{});
    // The held picture is drawn inside this wait, when settle() finds its moment come, and the
    // key's time ends there: 16 ms after it arrived, not when present() was called.
    core().nextKey(Wait::briefly);
    // No picture at all.
    host().at(milliseconds(0), [](WindowInput& input) {
        input.act({WindowAction::Kind::key, KeyEvent::extended(72)});
    });
    EXPECT_EQ(core().nextKey(Wait::no), KeyEvent::extended(72));
    host().now += milliseconds(3);
    // With no picture presented since the key, the next wait closes its measurement as it begins.
    // That gives 3 ms; the length of the wait itself isn't counted.
    core().nextKey(Wait::briefly);
    EXPECT_EQ(reported_, (std::vector<std::string>{
                             "vornham: latency: key 97 to picture 12.00 ms",
                             "vornham: latency: key 98 to picture 16.00 ms",
                             "vornham: latency: key 0/72 to unchanged screen 3.00 ms",
                         }));
}

TEST_F(WindowCoreTest, NoLatencyIsReportedUnlessAskedFor) {
    host().at(milliseconds(0), typed('a'));
    EXPECT_EQ(core().nextKey(Wait::no), KeyEvent::character('a'));
    core().present(Picture{});
    core().nextKey(Wait::briefly);
    EXPECT_TRUE(reported_.empty());
}

// ---- Closing ----------------------------------------------------------------------------

TEST_F(WindowCoreTest, ClosingHandsBackWhereTheWindowStoodBeforeItGoes) {
    std::vector<WindowPlace> told;
    bool hostGone = false;
    WindowOptions options;
    // Captures the test's locals by reference, so the window has to close within the test, as
    // core_.reset() below makes it do.
    options.closing = [&](const WindowPlace& place) {
        EXPECT_FALSE(hostGone) << "told after the window went";
        told.push_back(place);
    };
    open(options);
    host().destroyed = &hostGone;
    // Changed after the window opened, so the place told must be read at closing; one remembered
    // from the opening would be 800 by 600 at 30, 40.
    host().where = {{900, 500}, WindowPosition{200, 210}, true};
    core_.reset();
    EXPECT_TRUE(hostGone);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].size, (WindowSize{900, 500}));
    EXPECT_EQ(told[0].position, (WindowPosition{200, 210}));
    EXPECT_TRUE(told[0].fullscreen);
}

TEST_F(WindowCoreTest, TheStreamsAreThoseItWasOpenedWith) {
    WindowOptions options;
    options.streams = {true, false};
    open(options);
    EXPECT_TRUE(core().streams().inputRedirected);
    EXPECT_FALSE(core().streams().outputRedirected);
}

// ---- Speech -----------------------------------------------------------------------------

namespace {

// What the window was told to say, through the link the program hands the narration.
void tell(NarrationLink& link, std::string text, bool interrupts) {
    // A failed ASSERT here leaves this helper, not the test that called it; it keeps the line
    // below from using a null sink.
    ASSERT_NE(link.sink, nullptr);
    link.sink->say({std::move(text), interrupts});
}

}  // namespace

TEST_F(WindowCoreTest, SpeechIsOffUntilF2AndNeverOpensTheVoiceBefore) {
    NarrationLink& link = openSpeaking(false);
    tell(link, "Unheard.", true);
    EXPECT_EQ(voice_.opened, 0);
    host().at(milliseconds(0), doing(WindowAction::Kind::toggleSpeech));
    drain();
    tell(link, "In the room.", true);
    tell(link, "Ahead: north wall in 9 cells.", false);
    // Switching off says nothing, and text told while speech is off is dropped, not kept for
    // later. The voice was opened once, by the first switch.
    host().at(milliseconds(0), doing(WindowAction::Kind::toggleSpeech));
    drain();
    tell(link, "Unheard again.", true);
    EXPECT_EQ(voice_.said,
              (std::vector<std::string>{"!Speech on.", "!In the room.", "Ahead: north wall in 9 cells."}));
    EXPECT_EQ(voice_.opened, 1);
    EXPECT_TRUE(reported_.empty());
}

TEST_F(WindowCoreTest, SpeakingFromTheStartSaysNoConfirmation) {
    NarrationLink& link = openSpeaking(true);
    tell(link, "The intro.", true);
    EXPECT_EQ(voice_.said, (std::vector<std::string>{"!The intro."}));
}

TEST_F(WindowCoreTest, F3AsksTheNarrationForTheWholeScreenWhetherSpeechIsOnOrNot) {
    NarrationLink& link = openSpeaking(false);
    int asked = 0;
    // Set after the window opened, so the core has to look it up in the link when the key comes.
    // Speech is off here and the question is still passed on.
    link.describeScreen = [&] { ++asked; };
    host().at(milliseconds(0), doing(WindowAction::Kind::repeatScreen));
    EXPECT_EQ(drain(), std::vector<KeyEvent>{});
    EXPECT_EQ(asked, 1);
}

TEST_F(WindowCoreTest, WithoutAVoiceOrOnceItFailsOneLineSaysSoAndNothingElseChanges) {
    const struct {
        const char* name;
        bool service;
        bool refuses;
        const char* line;
    } cases[] = {
        {"no service", false, false, "vornham: no speech: no service here; the window stays silent"},
        {"a voice that breaks", true, true, "vornham: no speech: the voice broke; the window stays silent"},
    };
    for (const auto& c : cases) {
        reported_.clear();
        // Assigned before the window opens, as a window speaking from the start uses these
        // answers. It also sets the count of openings back to 0 for this case.
        voice_ = {c.service, c.refuses, 0, {}};
        NarrationLink& link = openSpeaking(true);
        tell(link, "The intro.", true);
        // Three switches, each followed by a key and a text. The failure is reported once, the
        // voice isn't opened again by later switches, and the keys still come through.
        for (int i = 0; i < 3; ++i) {
            host().at(milliseconds(0), doing(WindowAction::Kind::toggleSpeech));
            host().at(milliseconds(0), typed('a'));
            EXPECT_EQ(drain(), std::vector<KeyEvent>{KeyEvent::character('a')}) << c.name;
            tell(link, "A step.", false);
        }
        EXPECT_EQ(reported_, std::vector<std::string>{c.line}) << c.name;
        EXPECT_EQ(voice_.opened, 1) << c.name;
        EXPECT_TRUE(voice_.said.empty()) << c.name;
    }
}

// The link belongs to the program and outlives the window. A null sink tells its user that there
// is no window left to speak through.
TEST_F(WindowCoreTest, TheSinkIsTakenOutOfTheLinkAsTheWindowCloses) {
    const NarrationLink& link = openSpeaking(false);
    EXPECT_NE(link.sink, nullptr);
    core_.reset();
    EXPECT_EQ(link.sink, nullptr);
}
