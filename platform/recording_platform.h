// A back end wrapped so that every key event the game takes from it is written down in the key
// notation: the recording of --record, which --keys-file plays back.
#pragma once

#include <cstddef>
#include <ostream>

#include "platform/platform.h"

// Forwards every call to the wrapped back end unchanged and appends the notation of each key
// event that nextKey hands out (keys of a script included, quit events not). The stream is
// flushed after every key, so a run that ends by a fault, a crash or a signal loses nothing.
class RecordingPlatform final : public Platform {
public:
    RecordingPlatform(Platform& inner, std::ostream& out);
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
    std::ostream& out_;
    std::size_t lineLength_ = 0;
};
