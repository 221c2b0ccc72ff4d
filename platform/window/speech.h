// The window's speech, written once for every desktop host: a Speech is the host's voice
// (speech-dispatcher, SAPI); the SpeakingSink turns the descriptions of the screens into its
// words while speech is on, opening the voice the first time it is turned on.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/run/narration.h"

// A host's voice. Every call comes from the game's thread.
class Speech {
public:
    virtual ~Speech() = default;
    // Starts saying `text` (UTF-8) without waiting for it: in place of whatever is still
    // being said when `interrupt`, else after it. False with why in `error` when the
    // service refused it; the voice is then not asked again.
    virtual bool say(const std::string& text, bool interrupt, std::string& error) = 0;
};

// Opens the host's voice: nullptr with a one-line reason in `error` when there is no speech
// service to talk to.
using OpenSpeech = std::function<std::unique_ptr<Speech>(std::string& error)>;

// The descriptions said aloud while speech is on (it starts off). Turning it on opens the
// voice the first time; without one, or once the voice has failed, speech stays off and one
// line (`report`) says why, once a run.
class SpeakingSink final : public DescriptionSink {
public:
    using Report = std::function<void(const std::string& line)>;

    SpeakingSink(OpenSpeech open, Report report);

    void say(const Description& description) override;
    // On: "Speech on." is said first when `confirm` (a key turned it on, not the start).
    void setOn(bool on, bool confirm);
    void toggle() { setOn(!on_, true); }
    bool on() const { return on_; }

private:
    void fail(const std::string& why);

    OpenSpeech open_;
    Report report_;
    std::unique_ptr<Speech> voice_;
    bool on_ = false;
    bool failed_ = false;  // no voice to be had this run
};
