// The scripted layer: key script steps, the frozen clock, shots and change detection, above
// every back end.
#include "platform/run/scripted_platform.h"

#include <variant>

#include "platform/run/picture_check.h"

// A wait that may block walks the script with one cursor, nextStep_, until a step gives a key or a
// pause; shots, checks and descriptions met on the way are carried out at once, the first two
// against shown_, the copy of the picture passed on last. Waits, pauses and input bytes all add to
// the same scriptTime_. finish goes on from the same cursor and uses up what is left, so it must
// come after the last wait.
ScriptedPlatform::ScriptedPlatform(Platform& host, ScriptedRun run, ShotWriter writeShot, LineReport report,
                                   ScreenDescriber describe)
    : ForwardingPlatform(host),
      run_(std::move(run)),
      writeShot_(writeShot),
      report_(report),
      describe_(std::move(describe)) {}

void ScriptedPlatform::present(const Picture& picture) {
    if (shown_ && *shown_ == picture) return;
    shown_ = picture;
    inner().present(picture);
}

std::optional<KeyEvent> ScriptedPlatform::nextKey(Wait wait) {
    // A pause step comes back empty and adds only its own length: a key, a pause of 100 and a key
    // make 250 + 100 + 250 = 600 ms.
    std::optional<KeyEvent> key = takeStep(wait);
    if (key) scriptTime_ += SCRIPT_KEY_STEP;
    return key;
}

std::optional<KeyEvent> ScriptedPlatform::takeStep(Wait wait) {
    // A poll sees the host's keys alone, so how often the game polls cannot shift the script.
    if (wait == Wait::no) return inner().nextKey(wait);
    while (nextStep_ < run_.script.size()) {
        if (inner().quitRequested()) return KeyEvent::quitRun();
        if (std::optional<KeyEvent> key = inner().nextKey(Wait::no)) return key;
        // The cursor moves on before the step is carried out, so the wait after a pause starts at
        // the following step.
        const ScriptStep& step = run_.script[nextStep_++];
        if (const auto* key = std::get_if<KeyEvent>(&step)) {
            ++keysTaken_;
            lastKey_ = notationOf(*key);
            return *key;
        }
        if (const auto* pauseStep = std::get_if<PauseStep>(&step)) {
            pause(pauseStep->milliseconds);
            return std::nullopt;
        }
        if (const auto* check = std::get_if<CheckStep>(&step)) takeCheck(*check);
        else if (const auto* shot = std::get_if<ShotStep>(&step)) takeShot(shot->path);
        else if (describe_) describe_();
    }
    return inner().nextKey(wait);
}

void ScriptedPlatform::takeShot(const std::string& path) {
    std::string why = shown_ ? writeShot_(*shown_, path) : "nothing is shown yet";
    if (why.empty()) return;
    failures_.push_back(path + ": " + why);
    if (report_) report_("vornham: cannot write " + failures_.back());
}

void ScriptedPlatform::takeCheck(const CheckStep& check) {
    // With no picture shown yet a check fails; after the first failure later checks are ignored.
    if (!mismatch_.empty() || (shown_ && pictureCheck(*shown_) == check.check)) return;
    mismatch_ = keysTaken_ == 0 ? "the picture before the first key is not the one recorded"
                                : "the picture after key " + std::to_string(keysTaken_) + " (" + lastKey_ +
                                      ") is not the one recorded";
    if (report_) report_("vornham: " + mismatch_);
}

void ScriptedPlatform::finish() {
    // Keys, pauses and shots still left are passed over without effect, so a mismatch found here
    // names the last script key really handed out.
    for (; nextStep_ < run_.script.size(); ++nextStep_)
        if (const auto* check = std::get_if<CheckStep>(&run_.script[nextStep_])) takeCheck(*check);
}

TimeOfDay ScriptedPlatform::timeOfDay() { return run_.frozenClock ? *run_.frozenClock : inner().timeOfDay(); }

void ScriptedPlatform::pause(int milliseconds) {
    scriptTime_ += std::chrono::milliseconds(milliseconds);
    inner().pause(milliseconds);
}

StreamFacts ScriptedPlatform::streams() {
    StreamFacts facts = inner().streams();
    if (run_.scriptGiven) facts.inputRedirected = false;
    return facts;
}

InputByte ScriptedPlatform::readInputByte() {
    const InputByte byte = inner().readInputByte();
    if (byte.kind == InputByte::Kind::byte) scriptTime_ += SCRIPT_KEY_STEP;
    return byte;
}
