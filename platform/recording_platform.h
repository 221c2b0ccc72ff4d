// A back end wrapped so that every key event the game takes from it is written down in the key
// notation: the recording of --record, which --keys-file plays back.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string_view>

#include "platform/platform.h"

// Where the recording goes: called once per key taken, with that key's notation and any line
// break before or after it. It must not hold the text back, so that a run that ends by a
// fault, a crash or a signal loses nothing.
using RecordWriter = std::function<void(std::string_view text)>;

// A writer to an open C file, flushed after every key. A write that fails is left in the
// file's error indicator (std::ferror) for its owner to see; `file` must outlive the writer.
RecordWriter recordTo(std::FILE* file);

// Forwards every call to the wrapped back end unchanged and writes the notation of each key
// event that nextKey hands out (keys of a script included, quit events not).
class RecordingPlatform final : public Platform {
public:
    RecordingPlatform(Platform& inner, RecordWriter write);
    RecordingPlatform(const RecordingPlatform&) = delete;
    RecordingPlatform& operator=(const RecordingPlatform&) = delete;
    // Ends the last line.
    ~RecordingPlatform() override;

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
    void record(const KeyEvent& key);

    Platform& inner_;
    RecordWriter write_;
    std::size_t lineLength_ = 0;
};
