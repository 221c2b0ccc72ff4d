// The recording decorator: keys go through untouched and are written down on the way.
#include "platform/recording_platform.h"

#include <string>
#include <utility>

#include "platform/script.h"

namespace {

// Past this many characters a line is ended at the next key, so a long session stays
// readable; the parser ignores the newlines.
constexpr std::size_t LINE_LENGTH = 72;

}  // namespace

RecordWriter recordTo(PendingFile& file) {
    return [&file](std::string_view text) { return file.write(text) && file.flush(); };
}

RecordingPlatform::RecordingPlatform(Platform& inner, RecordWriter write)
    : inner_(inner), write_(std::move(write)) {}

RecordingPlatform::~RecordingPlatform() {
    if (lineLength_ > 0 && !failed_) write_("\n");
}

void RecordingPlatform::present(const Picture& picture) { inner_.present(picture); }

std::optional<KeyEvent> RecordingPlatform::nextKey(Wait wait) {
    if (failed_) return KeyEvent::quitRun();
    std::optional<KeyEvent> event = inner_.nextKey(wait);
    if (event && event->kind != KeyEvent::Kind::quit && !record(*event)) return KeyEvent::quitRun();
    return event;
}

bool RecordingPlatform::record(const KeyEvent& key) {
    std::string notation = notationOf(key);
    std::string text;
    if (lineLength_ > 0 && lineLength_ + notation.size() > LINE_LENGTH) {
        text = "\n";
        lineLength_ = 0;
    }
    text += notation;
    lineLength_ += notation.size();
    // A line per answer typed at a prompt reads like the session it came from.
    if (key.kind == KeyEvent::Kind::key && key.code == '\r') {
        text += '\n';
        lineLength_ = 0;
    }
    if (!write_(text)) failed_ = true;
    return !failed_;
}

bool RecordingPlatform::quitRequested() { return failed_ || inner_.quitRequested(); }

TimeOfDay RecordingPlatform::timeOfDay() { return inner_.timeOfDay(); }

void RecordingPlatform::bell() { inner_.bell(); }

void RecordingPlatform::pause(int milliseconds) { inner_.pause(milliseconds); }

void RecordingPlatform::writeOutput(std::uint8_t byte) { inner_.writeOutput(byte); }

StreamFacts RecordingPlatform::streams() { return inner_.streams(); }

InputByte RecordingPlatform::readInputByte() { return failed_ ? InputByte::quitRun() : inner_.readInputByte(); }
