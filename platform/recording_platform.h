// A back end wrapped so that every key event the game takes from it is written down in the key
// notation: the recording of --record, which --keys-file plays back.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "platform/files.h"
#include "platform/platform.h"

// Where the recording goes: called once per key taken, with that key's notation and any line
// break before or after it; false when the text could not be written. It must not hold the
// text back, so that a write that fails is known at once and the file holds every key so far.
using RecordWriter = std::function<bool(std::string_view text)>;

// A writer to a file being written (see files.h), flushed after every key.
RecordWriter recordTo(PendingFile& file);

// Forwards every call to the wrapped back end unchanged and writes the notation of each key
// event that nextKey hands out (keys of a script included, quit events not). Once a write has
// failed the recording can no longer be whole, and the run ends at once: the key that could
// not be written is not handed out, and from then on every wait and quitRequested say quit.
class RecordingPlatform final : public Platform {
public:
    RecordingPlatform(Platform& inner, RecordWriter write);
    RecordingPlatform(const RecordingPlatform&) = delete;
    RecordingPlatform& operator=(const RecordingPlatform&) = delete;
    // Ends the last line.
    ~RecordingPlatform() override;

    // A write has failed.
    bool failed() const { return failed_; }

    void present(const Picture& picture) override;
    std::optional<KeyEvent> nextKey(Wait wait) override;
    bool quitRequested() override;
    TimeOfDay timeOfDay() override;
    void bell() override;
    void pause(int milliseconds) override;
    void writeOutput(std::uint8_t byte) override;
    StreamFacts streams() override;
    InputByte readInputByte() override;

private:
    bool record(const KeyEvent& key);

    Platform& inner_;
    RecordWriter write_;
    std::size_t lineLength_ = 0;
    bool failed_ = false;
};
