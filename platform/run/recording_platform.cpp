// The recording decorator: keys go through untouched and are written down on the way, with
// the header and the pictures' checks.
#include "platform/run/recording_platform.h"

#include <string>
#include <utility>

#include "platform/input/script.h"
#include "platform/run/picture_check.h"

namespace {

// Past this many characters a line is ended at the next key, so a long session stays
// readable; the parser ignores the newlines.
constexpr std::size_t LINE_LENGTH = 72;

}  // namespace

RecordWriter recordTo(PendingFile& file) {
    return [&file](std::string_view text) { return file.write(text) && file.flush(); };
}

RecordingPlatform::RecordingPlatform(Platform& inner, RecordWriter write, RecordingForm form)
    : ForwardingPlatform(inner), write_(std::move(write)), form_(std::move(form)) {
    if (form_.header && !write_(headerNotation(*form_.header) + "\n")) failed_ = true;
}

RecordingPlatform::~RecordingPlatform() {
    if (failed_) return;
    // The last picture's check stands alone, unless the last check written was of it.
    if (form_.checks && lastCheck_ != checkNow()) {
        if (lineLength_ > 0 && !write_("\n")) return;
        lineLength_ = 0;
        writeToken(checkNotation(checkNow()), true);
        return;
    }
    if (lineLength_ > 0) write_("\n");
}

std::uint64_t RecordingPlatform::checkNow() const { return pictureCheck(shown_); }

void RecordingPlatform::present(const Picture& picture) {
    shown_ = picture;
    inner().present(picture);
}

std::optional<KeyEvent> RecordingPlatform::nextKey(Wait wait) {
    if (failed_) return KeyEvent::quitRun();
    // A wait that may block has just shown the picture that the keys so far made.
    if (form_.checks && wait != Wait::no && keysSinceCheck_ >= RecordingForm::CHECK_EVERY && !writeCheck())
        return KeyEvent::quitRun();
    std::optional<KeyEvent> event = inner().nextKey(wait);
    if (event && event->kind != KeyEvent::Kind::quit && !record(*event)) return KeyEvent::quitRun();
    return event;
}

bool RecordingPlatform::writeCheck() {
    keysSinceCheck_ = 0;
    lastCheck_ = checkNow();
    return writeToken(checkNotation(*lastCheck_));
}

bool RecordingPlatform::record(const KeyEvent& key) {
    ++keysSinceCheck_;
    lastCheck_.reset();
    // A line per answer typed at a prompt reads like the session it came from.
    return writeToken(notationOf(key), key.kind == KeyEvent::Kind::key && key.code == '\r');
}

bool RecordingPlatform::writeToken(const std::string& notation, bool endsLine) {
    std::string text;
    if (lineLength_ > 0 && lineLength_ + notation.size() > LINE_LENGTH) {
        text = "\n";
        lineLength_ = 0;
    }
    text += notation;
    lineLength_ += notation.size();
    if (endsLine) {
        text += '\n';
        lineLength_ = 0;
    }
    if (!write_(text)) failed_ = true;
    return !failed_;
}

bool RecordingPlatform::quitRequested() { return failed_ || inner().quitRequested(); }

InputByte RecordingPlatform::readInputByte() {
    return failed_ ? InputByte::quitRun() : inner().readInputByte();
}
