// A back end wrapped so that every key event the game takes from it is written down in the key
// notation: the recording of --record, which --keys-file plays back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/contract/picture.h"
#include "platform/contract/platform.h"
#include "platform/host/files.h"
#include "platform/input/script.h"
#include "platform/run/forwarding_platform.h"

// Where the recording goes: called once per key taken, with that key's notation and any line
// break before or after it; false when the text could not be written. It must not hold the
// text back, so that a write that fails is known at once and the file holds every key so far.
using RecordWriter = std::function<bool(std::string_view text)>;

// A writer to a file being written (see files.h), flushed after every key.
RecordWriter recordTo(PendingFile& file);

// What a recording holds besides its keys.
struct RecordingForm {
    // Written first, on a line of its own; none: the keys alone.
    std::optional<RecordingHeader> header;
    // A <check:…> of the picture shown at the first wait that may block after every
    // CHECK_EVERY keys, and one of the last picture shown, on a line of its own, at the end.
    bool checks = false;
    static constexpr std::size_t CHECK_EVERY = 16;
};

// Forwards every call to the wrapped back end unchanged and writes the notation of each key
// event that nextKey hands out (keys of a script included, quit events not), with the header
// and checks its form asks for. Once a write has failed the recording can no longer be whole,
// and the run ends at once: the key that could not be written is not handed out, and from
// then on every wait and quitRequested say quit.
class RecordingPlatform final : public ForwardingPlatform {
public:
    RecordingPlatform(Platform& inner, RecordWriter write, RecordingForm form = {});
    RecordingPlatform(const RecordingPlatform&) = delete;
    RecordingPlatform& operator=(const RecordingPlatform&) = delete;
    // Ends the last line; the last check, when the form has them.
    ~RecordingPlatform() override;

    // A write has failed.
    bool failed() const { return failed_; }
    // The check of the picture shown last (that of an empty screen before the first).
    std::uint64_t checkNow() const;

    void present(const Picture& picture) override;
    std::optional<KeyEvent> nextKey(Wait wait) override;
    bool quitRequested() override;
    InputByte readInputByte() override;

private:
    bool record(const KeyEvent& key);
    // Writes a token on the current line, or on a new one when it would be too long, and
    // ends the line after it when asked; false once a write has failed.
    bool writeToken(const std::string& notation, bool endsLine = false);
    bool writeCheck();

    RecordWriter write_;
    RecordingForm form_;
    std::size_t lineLength_ = 0;
    bool failed_ = false;
    Picture shown_;
    std::size_t keysSinceCheck_ = 0;
    std::optional<std::uint64_t> lastCheck_;  // the check written last
};
