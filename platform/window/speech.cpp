// The window's speech: the descriptions to the host's voice while speech is on.
#include "platform/window/speech.h"

#include <utility>

SpeakingSink::SpeakingSink(OpenSpeech open, Report report)
    : open_(std::move(open)), report_(std::move(report)) {}

void SpeakingSink::say(const Description& description) {
    if (!on_ || !voice_) return;
    std::string error;
    // A refusal drops the voice, so later descriptions stop at the check above.
    if (!voice_->say(description.text, description.interrupts, error)) fail(error);
}

void SpeakingSink::setOn(bool on, bool confirm) {
    // After a failure this returns before anything is opened or reported again.
    if (!on || failed_) {
        on_ = false;
        return;
    }
    if (!voice_) {
        std::string error;
        // An empty `open_` leaves `error` empty, which selects the general reason below.
        voice_ = open_ ? open_(error) : nullptr;
        if (!voice_) {
            fail(error.empty() ? "this window has no speech" : error);
            return;
        }
    }
    on_ = true;
    // `on_` must already be set, or say() would return at once; a refusal here turns it off again.
    if (confirm) say({"Speech on.", true});
}

void SpeakingSink::fail(const std::string& why) {
    on_ = false;
    failed_ = true;
    voice_.reset();
    report_("vornham: no speech: " + why + "; the window stays silent");
}
