// The transcript of --transcript: every description of a run (platform/narration.h), one a
// line, each after the time of the run it was said at, for braille displays, terminals and
// tests. Headless the time is the script's, so that the same keys and clock give the same
// bytes; in a window it is real time.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/host/files.h"
#include "platform/run/narration.h"
#include "platform/run/run_clock.h"

// Where the transcript goes: called once a line, with the whole line and its line end; false
// when it could not be written. It must not hold the text back, so that a run that ends by a
// fault, a crash or a signal loses nothing said before.
using TranscriptWriter = std::function<bool(std::string_view text)>;

// A writer to a file being written, flushed after every line; `file` must outlive the writer.
TranscriptWriter transcriptTo(PendingFile& file);

// "M:SS.mmm": minutes (as many digits as they need), seconds and milliseconds.
std::string transcriptTime(std::chrono::milliseconds time);

// Writes each description as "M:SS.mmm TEXT\n". After a write that failed it writes nothing
// more, and failed() says so.
class Transcript final : public DescriptionSink {
public:
    Transcript(TranscriptWriter write, RunClock clock);

    void say(const Description& description) override;
    bool failed() const { return failed_; }

private:
    TranscriptWriter write_;
    RunClock clock_;
    bool failed_ = false;
};
