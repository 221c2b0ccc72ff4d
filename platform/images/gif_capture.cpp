// The animated GIF of a run, written picture by picture through giflib.
#include "platform/images/gif_capture.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/display/fit.h"
#include "platform/display/frame.h"

namespace {

constexpr int WIDTH = SHAPED_PICTURE.width;
constexpr int HEIGHT = SHAPED_PICTURE.height;
constexpr int ROWS_A_ROW = HEIGHT / SCREEN_HEIGHT;
static_assert(ROWS_A_ROW * SCREEN_HEIGHT == HEIGHT, "every raster row is whole rows of the file");

// The file's first column showing raster column `column` (0..SCREEN_WIDTH; SCREEN_WIDTH gives
// WIDTH): the nearest neighbour's, file column x showing raster column x * 640 / 1400.
int firstColumnOf(int column) {
    return static_cast<int>((static_cast<long>(column) * WIDTH + SCREEN_WIDTH - 1) / SCREEN_WIDTH);
}

constexpr int COLOURS = 64;
// The longest time one GIF frame can stand, in hundredths.
constexpr long LONGEST_FRAME = 65535;

long hundredths(GifCapture::Milliseconds t) { return (t.count() + 5) / 10; }

// The smallest rectangle holding every pixel where the images differ; empty when none does.
struct Box {
    int left = SCREEN_WIDTH;
    int top = SCREEN_HEIGHT;
    int right = -1;
    int bottom = -1;
    bool empty() const { return right < left; }
};

Box changed(const std::vector<std::uint8_t>& image, const std::vector<std::uint8_t>& before) {
    Box box;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const std::uint8_t* a = image.data() + static_cast<std::size_t>(y) * SCREEN_WIDTH;
        const std::uint8_t* b = before.data() + static_cast<std::size_t>(y) * SCREEN_WIDTH;
        if (std::memcmp(a, b, SCREEN_WIDTH) == 0) continue;
        int first = 0;
        while (a[first] == b[first]) ++first;
        int last = SCREEN_WIDTH - 1;
        while (a[last] == b[last]) --last;
        box.left = std::min(box.left, first);
        box.right = std::max(box.right, last);
        box.top = std::min(box.top, y);
        box.bottom = y;
    }
    return box;
}

}  // namespace

struct GifCapture::Gif {
    GifFileType* file = nullptr;
    ~Gif() {
        if (file) EGifCloseFile(file, nullptr);
    }
};

GifCapture::GifCapture(Writer write) : write_(std::move(write)), gif_(std::make_unique<Gif>()) {}

GifCapture::~GifCapture() = default;

// The header, the palette of every EGA colour, and the loop extension that makes a browser
// play the capture over and over.
bool GifCapture::open() {
    // A write that fails is remembered here as well as reported to giflib, so that the file
    // is said not to be whole even where giflib does not look at what a write returned.
    const OutputFunc put = [](GifFileType* file, const GifByteType* bytes, int count) {
        auto* capture = static_cast<GifCapture*>(file->UserData);
        if (capture->write_({reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count)}))
            return count;
        capture->failed_ = true;
        return 0;
    };
    int error = 0;
    gif_->file = EGifOpen(this, put, &error);
    if (!gif_->file) return false;
    EGifSetGifVersion(gif_->file, true);
    std::array<GifColorType, COLOURS> colours{};
    for (int c = 0; c < COLOURS; ++c) {
        const Rgb rgb = rgbOf(static_cast<EgaColor>(c));
        colours[static_cast<std::size_t>(c)] = {rgb.r, rgb.g, rgb.b};
    }
    ColorMapObject* map = GifMakeMapObject(COLOURS, colours.data());
    if (!map) return false;
    const bool described = EGifPutScreenDesc(gif_->file, WIDTH, HEIGHT, 8, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    if (!described) return false;
    static const GifByteType NETSCAPE[] = "NETSCAPE2.0";
    static const GifByteType LOOP_FOREVER[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif_->file, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif_->file, 11, NETSCAPE) == GIF_OK &&
           EGifPutExtensionBlock(gif_->file, 3, LOOP_FOREVER) == GIF_OK &&
           EGifPutExtensionTrailer(gif_->file) == GIF_OK;
}

void GifCapture::add(const Picture& picture, Milliseconds at) {
    if (finished_ || failed_) return;
    Image image(picture.raster.size());
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = picture.palette[picture.raster[i] & 15];
    if (image == pending_) return;
    const long now = hundredths(at);
    if (!pending_.empty() && now > pendingFrom_) {
        write(pending_, written_.empty() ? nullptr : &written_, now - pendingFrom_);
        written_ = pending_;
    }
    // A picture that would stand for no time at all is left out; the next is written over
    // the last one that was.
    if (pending_.empty() || now > pendingFrom_) pendingFrom_ = now;
    pending_ = std::move(image);
}

std::string GifCapture::finish(Milliseconds end) {
    if (finished_) return {};
    finished_ = true;
    if (pending_.empty()) return "no picture was shown";
    write(pending_, written_.empty() ? nullptr : &written_, std::max(hundredths(end) - pendingFrom_, 1L));
    if (!failed_ && gif_->file) {
        const bool closed = EGifCloseFile(gif_->file, nullptr) == GIF_OK;
        gif_->file = nullptr;
        if (!closed) failed_ = true;
    }
    if (!write_({})) failed_ = true;
    if (failed_) return "a write failed";
    return {};
}

// The picture as the smallest rectangle of the file that shows what changed since `before`
// (the whole picture for the first), standing `hundredths`; beyond the longest frame, the rest
// stands as single unchanged pixels.
void GifCapture::write(const Image& image, const Image* before, long hundredths) {
    if (failed_) return;
    if (!gif_->file && !open()) {
        failed_ = true;
        return;
    }
    const Box box = before ? changed(image, *before) : Box{0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1};
    const int left = box.empty() ? 0 : firstColumnOf(box.left);
    const int top = box.empty() ? 0 : box.top * ROWS_A_ROW;
    const int width = box.empty() ? 1 : firstColumnOf(box.right + 1) - left;
    const int height = box.empty() ? 1 : (box.bottom + 1) * ROWS_A_ROW - top;
    long time = hundredths;
    bool first = true;
    while (time > 0 && !failed_) {
        const long now = std::min(time, LONGEST_FRAME);
        if (first) writeFrame(image, left, top, width, height, now);
        else writeFrame(image, 0, 0, 1, 1, now);
        first = false;
        time -= now;
    }
}

void GifCapture::writeFrame(const Image& image, int left, int top, int width, int height, long hundredths) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = static_cast<int>(hundredths);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif_->file, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK ||
        EGifPutImageDesc(gif_->file, left, top, width, height, false, nullptr) != GIF_OK) {
        failed_ = true;
        return;
    }
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    for (int y = top; y < top + height; ++y) {
        const std::uint8_t* row = image.data() + static_cast<std::size_t>(y / ROWS_A_ROW) * SCREEN_WIDTH;
        for (int x = 0; x < width; ++x)
            line[static_cast<std::size_t>(x)] =
                row[static_cast<std::size_t>((static_cast<long>(left + x) * SCREEN_WIDTH) / WIDTH)];
        if (EGifPutLine(gif_->file, line.data(), width) != GIF_OK) {
            failed_ = true;
            return;
        }
    }
}
