// The animated GIF of --capture: every picture a run shows, each with how long it stood, at
// 4:3 with square pixels (SHAPED_PICTURE, 1400 x 1050), since browsers and viewers ignore the
// format's aspect byte: each raster row is three rows of the file, and its columns are
// widened by the nearest neighbour (file column x shows raster column x * 640 / 1400, so a
// raster pixel is 2 or 3 columns wide). No pixel is blended: one global palette of the 64 EGA
// colours (entry n is colour number n) holds every colour, so nothing is ever quantised. After
// the first frame each one is the smallest rectangle that holds what changed, drawn over the
// last (no transparency). The bytes depend only on the pictures and their times. The encoding
// is giflib's.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/contract/picture.h"

// GIF times are in hundredths of a second: a picture shown for less than 5 ms may be folded
// into the one after it. A picture standing longer than one GIF frame can say (about 11
// minutes) is written as several.
class GifCapture {
public:
    using Milliseconds = std::chrono::milliseconds;
    // Where the file goes: called with its bytes in order as the pictures come, and once more
    // with no bytes when the file is complete, to put through anything held back. Returns
    // false when the bytes could not all be written; the file is then not whole.
    using Writer = std::function<bool(std::string_view bytes)>;

    explicit GifCapture(Writer write);
    GifCapture(const GifCapture&) = delete;
    GifCapture& operator=(const GifCapture&) = delete;
    ~GifCapture();

    // The picture shown from `at` (measured from any fixed start; never before the last
    // picture's time) until the next one. A picture that looks the same as the one before it
    // (the same colour at every pixel) only lets that one stand longer.
    void add(const Picture& picture, Milliseconds at);
    // Ends the file: the last picture stands until `end`. Returns an empty string, or one line
    // saying why the file is not whole (nothing shown at all, a write that failed). Call once;
    // later adds are ignored.
    std::string finish(Milliseconds end);
    // A write has failed (or giflib has): the file can no longer be whole.
    bool failed() const { return failed_; }

private:
    struct Gif;
    using Image = std::vector<std::uint8_t>;  // EGA colour numbers, row-major

    bool open();
    void write(const Image& image, const Image* before, long hundredths);
    void writeFrame(const Image& image, int left, int top, int width, int height, long hundredths);

    Writer write_;
    std::unique_ptr<Gif> gif_;
    bool failed_ = false;
    bool finished_ = false;
    Image written_;         // what the file shows after its last frame; empty before the first
    Image pending_;         // the picture not yet written, whose time is still running
    long pendingFrom_ = 0;  // in hundredths: where the file's time stands, the end of written_
};
