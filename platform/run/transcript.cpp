// The transcript: timed lines of the descriptions.
#include "platform/run/transcript.h"

#include <utility>

// Stamps each description with the run clock's time and hands it on as one finished line, until a
// write fails.
TranscriptWriter transcriptTo(PendingFile& file) {
    return [&file](std::string_view text) { return file.write(text) && file.flush(); };
}

std::string transcriptTime(std::chrono::milliseconds time) {
    const long long ms = time.count();
    char text[32];
    // The remainders keep seconds below 60 and milliseconds below 1000: 61005 ms gives 1:01.005.
    std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", ms / 60000, ms / 1000 % 60, ms % 1000);
    return text;
}

Transcript::Transcript(TranscriptWriter write, RunClock clock)
    : write_(std::move(write)), clock_(std::move(clock)) {}

void Transcript::say(const Description& description) {
    if (failed_) return;
    failed_ = !write_(transcriptTime(clock_()) + " " + description.text + "\n");
}
