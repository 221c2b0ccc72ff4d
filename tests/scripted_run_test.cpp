// The scripted layer over every back end that runs here (headless always, the window on SDL's
// dummy video driver, or on Windows the Win32 window): one table of key scripts, played as the game plays them, each giving
// the same keys, shots, failures and pictures shown on every back end; and the program's exit
// status after a failed shot, the same with and without a window.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/flow.h"
#include "machine_fixture.h"
#include "platform/headless/headless_platform.h"
#include "platform/images/png.h"
#include "platform/run/picture_check.h"
#include "platform/run/scripted_platform.h"
#include "temp_folder.h"
#include "test_platforms.h"
#if defined(VORNHAM_WINDOW) && defined(_WIN32)
#include "platform/win32/window.h"
#include "platform/window/window_core.h"
#elif defined(VORNHAM_WINDOW)
#include <SDL2/SDL.h>

#include "platform/sdl/window.h"
#include "platform/window/window_core.h"
#include "program_runner.h"
#endif

namespace {

// Counts the pictures that reach the back end and lets a test ask the run to end the way a
// host does, for a back end without a window to close.
class HostProbe final : public ForwardingPlatform {
public:
    using ForwardingPlatform::ForwardingPlatform;
    void present(const Picture& picture) override {
        ++presents;
        lit = std::count_if(picture.raster.begin(), picture.raster.end(), [](Attribute a) { return a != 0; });
        ForwardingPlatform::present(picture);
    }
    bool quitRequested() override { return stopAsked || ForwardingPlatform::quitRequested(); }

    int presents = 0;
    std::ptrdiff_t lit = 0;  // the pixels of the last picture that are not attribute 0
    bool stopAsked = false;
};

// A redirected standard input of the test's own in front of a back end, noting what the back
// end had been shown when the game first read from it.
class RedirectedInput final : public ForwardingPlatform {
public:
    RedirectedInput(HostProbe& host, std::string bytes, bool outputRedirected)
        : ForwardingPlatform(static_cast<Platform&>(host)),
          host_(host),
          bytes_(std::move(bytes)),
          outputRedirected_(outputRedirected) {}
    StreamFacts streams() override { return {true, outputRedirected_}; }
    InputByte readInputByte() override {
        if (reads++ == 0) {
            presentsAtFirstRead = host_.presents;
            litAtFirstRead = host_.lit;
        }
        if (at_ == bytes_.size()) return InputByte::endOfInput();
        return InputByte::of(static_cast<std::uint8_t>(bytes_[at_++]));
    }

    int reads = 0;
    int presentsAtFirstRead = 0;
    std::ptrdiff_t litAtFirstRead = 0;

private:
    HostProbe& host_;
    std::string bytes_;
    std::size_t at_ = 0;
    bool outputRedirected_;
};

// A back end as the table needs it: the host behind the scripted layer, a key typed on it, the
// run asked to end from the host, and what a wait gives once the script is used up.
class Backend {
public:
    virtual ~Backend() = default;
    virtual HostProbe& host() = 0;
    virtual void type(char c) = 0;
    virtual void askToEnd() = 0;
    // "quit" where nothing more can come, "" (an empty brief wait) where the keyboard takes over.
    virtual std::string afterScript() const = 0;
};

class HeadlessBackend final : public Backend {
public:
    HostProbe& host() override { return probe_; }
    void type(char c) override { headless_.pressKey(KeyEvent::character(static_cast<std::uint8_t>(c))); }
    void askToEnd() override { probe_.stopAsked = true; }
    std::string afterScript() const override { return "quit"; }

private:
    HeadlessPlatform headless_;
    HostProbe probe_{headless_};
};

#if defined(VORNHAM_WINDOW) && defined(_WIN32)
// Typed into and closed through the window's message queue, as the system does.
class WindowBackend final : public Backend {
public:
    WindowBackend() {
        std::string error;
        WindowOptions options;
        options.scale = 1;
        std::unique_ptr<Win32Window> window = Win32Window::open(options, error);
        if (!window) throw std::runtime_error("no window: " + error);
        window_ = window->window();
        core_ = std::make_unique<WindowCore>(std::move(window), options);
        probe_ = std::make_unique<HostProbe>(*core_);
    }
    HostProbe& host() override { return *probe_; }
    void type(char c) override { PostMessageW(window_, WM_CHAR, static_cast<WPARAM>(c), 1); }
    void askToEnd() override { PostMessageW(window_, WM_CLOSE, 0, 0); }
    std::string afterScript() const override { return ""; }

private:
    HWND window_ = nullptr;  // core_'s
    std::unique_ptr<WindowCore> core_;
    std::unique_ptr<HostProbe> probe_;
};
#elif defined(VORNHAM_WINDOW)
class WindowBackend final : public Backend {
public:
    WindowBackend() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        WindowOptions options;
        options.scale = 1;
        std::unique_ptr<SdlWindow> window = SdlWindow::open(options, error);
        if (!window) throw std::runtime_error("no window: " + error);
        window_ = window->window();
        core_ = std::make_unique<WindowCore>(std::move(window), options);
        probe_ = std::make_unique<HostProbe>(*core_);
    }
    HostProbe& host() override { return *probe_; }
    void type(char c) override {
        const char text[2] = {c, 0};
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = SDL_GetWindowID(window_);
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        SDL_PushEvent(&e);
    }
    void askToEnd() override {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window_);
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&e);
    }
    std::string afterScript() const override { return ""; }

private:
    SDL_Window* window_ = nullptr;  // core_'s
    std::unique_ptr<WindowCore> core_;
    std::unique_ptr<HostProbe> probe_;
};
#endif

// Every pixel the number of keys the game has taken, so a shot tells which keys it followed.
Picture pictureAfter(int keys) {
    Picture p;
    p.raster.fill(static_cast<Attribute>(keys % 16));
    return p;
}

// What one wait gave: a key in the key notation, "" for an empty wait, or "quit".
std::string answerOf(const std::optional<KeyEvent>& event) {
    if (!event) return "";
    if (event->kind == KeyEvent::Kind::quit) return "quit";
    return notationOf(*event);
}

struct Played {
    std::vector<std::string> answers;
    int hostPresents = 0;
};

// The game's side of the run: before every wait it presents the picture of the keys taken so
// far, then waits briefly. It stops at a quit, or at the first wait after the script is used
// up (whose answer is the back end's own). `typeBefore` and `endBefore` are wait numbers
// (from 0) before which a key is typed on the host or the host asks the run to end.
Played play(Backend& backend, ScriptedPlatform& run, int typeBefore, int endBefore) {
    Played played;
    int keys = 0;
    for (int wait = 0; wait < 50; ++wait) {
        if (wait == typeBefore) backend.type('z');
        if (wait == endBefore) backend.askToEnd();
        const bool scriptUsedUp = run.stepsLeft() == 0;
        run.present(pictureAfter(keys));
        std::string answer = answerOf(run.nextKey(Wait::briefly));
        if (!answer.empty() && answer != "quit") ++keys;
        played.answers.push_back(answer);
        if (answer == "quit" || scriptUsedUp) break;
    }
    played.hostPresents = backend.host().presents;
    return played;
}

struct ScriptCase {
    const char* name;
    // Key notation; "@" stands for the case's own folder.
    std::string script;
    std::vector<std::string> answers;                // up to the end of the script, or the quit
    bool toTheEnd;                                   // the script is used up: the back end's answer follows
    std::vector<std::pair<std::string, int>> shots;  // file in the folder, keys it shows
    std::size_t failures = 0;
    int hostPresents = 0;
    int typeBefore = -1;
    int endBefore = -1;
};

const std::vector<ScriptCase>& scriptCases() {
    static const std::vector<ScriptCase> cases = {
        {"KeysComeInOrderOnePerWait", "ab<Up>", {"a", "b", "<Up>"}, true, {}, 0, 4},
        {"ShotsShowThePictureTheKeysBeforeThemMade",
         "a<shot:@one.png>b<shot:@two.png><shot:@again.png>c",
         {"a", "b", "c"},
         true,
         {{"one.png", 1}, {"two.png", 2}, {"again.png", 2}},
         0,
         4},
        {"AShotThatCannotBeWrittenIsKeptAndTheScriptGoesOn",
         "<shot:@missing/a.png>a<shot:@b.png>b",
         {"a", "b"},
         true,
         {{"b.png", 1}},
         1,
         3},
        {"APauseGivesAnEmptyWaitAndTheSamePictureIsNotShownAgain",
         "a<pause:1>b",
         {"a", "", "b"},
         true,
         {},
         0,
         3},
        {"AKeyTypedOnTheHostComesBeforeTheNextStep", "ab", {"a", "z", "b"}, true, {}, 0, 4, 1},
        {"TheHostEndingTheRunStopsTheScriptBeforeItsNextStep",
         "ab<shot:@never.png>",
         {"a", "quit"},
         false,
         {},
         0,
         2,
         -1,
         1},
        {"AnEmptyScriptLeavesEveryWaitToTheHost", "", {}, true, {}, 0, 1},
        {"TheHostEndingTheRunAfterTheScriptEndsItThere", "a", {"a", "quit"}, false, {}, 0, 2, -1, 1},
    };
    return cases;
}

std::string inFolder(std::string script, const std::string& folder) {
    for (std::size_t at = script.find('@'); at != std::string::npos; at = script.find('@', at))
        script.replace(at, 1, folder), at += folder.size();
    return script;
}

void checkCase(const ScriptCase& c, const std::function<std::unique_ptr<Backend>()>& open) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const std::filesystem::path& folder = dir.path();
    std::unique_ptr<Backend> backend = open();
    ScriptedPlatform run(backend->host(), scriptedRun(inFolder(c.script, folder.string() + "/")),
                         writePicturePng);
    Played played = play(*backend, run, c.typeBefore, c.endBefore);

    std::vector<std::string> answers = c.answers;
    if (c.toTheEnd) answers.push_back(backend->afterScript());
    EXPECT_EQ(played.answers, answers);
    EXPECT_EQ(run.failures().size(), c.failures);
    EXPECT_EQ(played.hostPresents, c.hostPresents);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file();
    EXPECT_EQ(files, c.shots.size());
    for (const auto& [file, keys] : c.shots) {
        const std::filesystem::path expected = folder / ("expected-" + file);
        ASSERT_EQ(writePicturePng(pictureAfter(keys), expected.string()), "");
        EXPECT_TRUE(fileText(folder / file) == fileText(expected)) << file << " after " << keys << " keys";
        std::filesystem::remove(expected);
    }
}

struct BackendKind {
    const char* name;
    std::function<std::unique_ptr<Backend>()> open;
};

// Shown by its name in the test's report.
void PrintTo(const BackendKind& kind, std::ostream* out) { *out << kind.name; }

// Every back end that can run here.
std::vector<BackendKind> backendKinds() {
    std::vector<BackendKind> kinds{
        {"Headless", [] { return std::unique_ptr<Backend>(new HeadlessBackend); }}};
#ifdef VORNHAM_WINDOW
    kinds.push_back({"Window", [] { return std::unique_ptr<Backend>(new WindowBackend); }});
#endif
    return kinds;
}

class ScriptedRunOn : public testing::TestWithParam<BackendKind> {};

}  // namespace

TEST_P(ScriptedRunOn, EveryScriptCase) {
    for (const ScriptCase& c : scriptCases()) checkCase(c, GetParam().open);
}

// Every read of a redirected input shows the screen first, as a wait for a key does: the
// intro's page stands while its line is read, in a window as headless.
TEST_P(ScriptedRunOn, ALineReadFromARedirectedInputShowsTheIntroFirst) {
    std::unique_ptr<Backend> backend = GetParam().open();
    RedirectedInput input(backend->host(), "\rx", true);
    ScriptedPlatform run(input, {}, writePicturePng);
    Machine m(run);
    startProgram(m);
    EXPECT_EQ(input.reads, 2);
    EXPECT_GE(input.presentsAtFirstRead, 1);
    EXPECT_GT(input.litAtFirstRead, 1000) << "the intro's text";
}

// Given a script, the run's only input is the script: a redirected input is never read, and
// its output stays redirected. On every back end the script's keys play the game.
TEST_P(ScriptedRunOn, AGivenScriptIsTheOnlyInputAndTheOutputStaysAsItIs) {
    struct Case {
        const char* script;
        bool outputRedirected;
    };
    for (const Case& c : {Case{"<Enter>x", true}, Case{"<Enter>x", false}, Case{"", true}}) {
        SCOPED_TRACE(c.script);
        std::unique_ptr<Backend> backend = GetParam().open();
        RedirectedInput input(backend->host(), "\rbbb", c.outputRedirected);
        ScriptedRun given = scriptedRun(c.script);
        given.scriptGiven = true;
        ScriptedPlatform run(input, given, writePicturePng);
        EXPECT_EQ(run.streams().inputRedirected, false);
        EXPECT_EQ(run.streams().outputRedirected, c.outputRedirected);
        if (*c.script == '\0') continue;
        Machine m(run);
        startProgram(m);
        EXPECT_EQ(input.reads, 0);
        EXPECT_EQ(run.stepsLeft(), 0u);
    }
    // Without one, the redirected input is the game's.
    std::unique_ptr<Backend> backend = GetParam().open();
    RedirectedInput input(backend->host(), "\rx", true);
    ScriptedPlatform run(input, {}, writePicturePng);
    EXPECT_EQ(run.streams().inputRedirected, true);
}

INSTANTIATE_TEST_SUITE_P(Backends, ScriptedRunOn, testing::ValuesIn(backendKinds()),
                         [](const testing::TestParamInfo<BackendKind>& info) {
    return std::string(info.param.name);
});

#if defined(VORNHAM_WINDOW) && !defined(_WIN32)
// The program itself: a shot it cannot write makes it exit with 1, in a window as headless.
TEST(ScriptedRunExit, AFailedShotExitsWithOneWithAndWithoutAWindow) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string keys = "<Enter><shot:/nonexistent/dir/a.png>x";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless", "--keys", keys}, {"--keys", keys}}) {
        ProgramResult r = runProgram(args);
        EXPECT_EQ(r.status, 1) << args[0] << ": " << r.err;
        EXPECT_NE(r.err.find("cannot write /nonexistent/dir/a.png"), std::string::npos) << r.err;
    }
}
#endif

// The script's time, which times a headless capture: a step per key, the pauses as written.
TEST(ScriptTime, AStepPerKeyAndThePausesAsWritten) {
    NullPlatform host;
    ScriptedRun run;
    run.script = {KeyEvent::character('a'), PauseStep{300}, ShotStep{"/nonexistent/x.png"},
                  KeyEvent::character('b')};
    ScriptedPlatform scripted(host, run, [](const Picture&, const std::string&) { return std::string(); });
    EXPECT_EQ(scripted.scriptTime(), std::chrono::milliseconds(0));
    EXPECT_EQ(scripted.nextKey(Wait::forever), KeyEvent::character('a'));
    EXPECT_EQ(scripted.scriptTime(), SCRIPT_KEY_STEP);
    EXPECT_EQ(scripted.nextKey(Wait::forever), std::nullopt);  // the pause
    EXPECT_EQ(scripted.scriptTime(), SCRIPT_KEY_STEP + std::chrono::milliseconds(300));
    EXPECT_EQ(scripted.nextKey(Wait::forever), KeyEvent::character('b'));
    // A poll that finds nothing takes no time; the game's own pause takes its time.
    EXPECT_EQ(scripted.nextKey(Wait::no), std::nullopt);
    scripted.pause(100);
    EXPECT_EQ(scripted.scriptTime(), 2 * SCRIPT_KEY_STEP + std::chrono::milliseconds(400));
    // The wait that ends the run takes a step too, so that the last picture stands one.
    EXPECT_EQ(scripted.nextKey(Wait::forever), KeyEvent::quitRun());
    EXPECT_EQ(scripted.scriptTime(), 3 * SCRIPT_KEY_STEP + std::chrono::milliseconds(400));
}

namespace {

// A picture of its own for each `seed`.
Picture seeded(std::uint8_t seed) {
    Picture p;
    p.raster[1000] = seed;
    return p;
}

std::string noShot(const Picture&, const std::string&) { return {}; }

}  // namespace

// A check step is held against the picture shown when it is taken (the wait after the key
// before it); the first that fails is kept, naming that key (the program's tests see it said).
TEST(ScriptChecks, TheFirstCheckThatFailsNamesTheKeyAfterWhichItDid) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> shownAfterEachKey;  // seeds: the picture each key leads to
        const char* mismatch;
    };
    // The script: <check:(seed 0)>a<check:(seed 1)><Up><check:(seed 2)>, then the end.
    const Case cases[] = {
        {"every picture as checked", {1, 2}, ""},
        {"a picture after the second key", {1, 9}, "the picture after key 2 (<Up>) is not the one recorded"},
        {"both pictures, the first named", {7, 9}, "the picture after key 1 (a) is not the one recorded"},
    };
    for (const Case& c : cases) {
        NullPlatform host;
        ScriptedRun run;
        run.script = {CheckStep{pictureCheck(seeded(0))}, KeyEvent::character('a'),
                      CheckStep{pictureCheck(seeded(1))}, KeyEvent::extended(72),
                      CheckStep{pictureCheck(seeded(2))}};
        ScriptedPlatform scripted(host, run, noShot);
        scripted.present(seeded(0));
        EXPECT_EQ(scripted.nextKey(Wait::forever), KeyEvent::character('a')) << c.name;
        scripted.present(seeded(c.shownAfterEachKey[0]));
        EXPECT_EQ(scripted.nextKey(Wait::forever), KeyEvent::extended(72)) << c.name;
        scripted.present(seeded(c.shownAfterEachKey[1]));
        EXPECT_EQ(scripted.nextKey(Wait::forever), KeyEvent::quitRun()) << c.name;
        scripted.finish();
        EXPECT_EQ(scripted.mismatch(), c.mismatch) << c.name;
    }
}

// A run that ends without another wait (x, say) leaves its last check, which is held against
// the last picture shown; the keys left are not taken.
TEST(ScriptChecks, TheChecksLeftAtTheEndAreOfTheLastPicture) {
    for (const bool same : {true, false}) {
        NullPlatform host;
        ScriptedRun run;
        run.script = {KeyEvent::character('x'), CheckStep{pictureCheck(seeded(5))}, KeyEvent::character('y')};
        ScriptedPlatform scripted(host, run, noShot);
        EXPECT_EQ(scripted.nextKey(Wait::forever), KeyEvent::character('x'));
        scripted.present(seeded(same ? 5 : 6));
        scripted.finish();
        EXPECT_EQ(scripted.mismatch(), same ? "" : "the picture after key 1 (x) is not the one recorded");
        EXPECT_EQ(scripted.stepsLeft(), 0u);
    }
    NullPlatform host;
    ScriptedRun run;
    run.script = {CheckStep{pictureCheck(seeded(5))}};
    ScriptedPlatform scripted(host, run, noShot);
    scripted.finish();
    EXPECT_EQ(scripted.mismatch(), "the picture before the first key is not the one recorded")
        << "nothing shown";
}
