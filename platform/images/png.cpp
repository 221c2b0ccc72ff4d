// The PNG writer of key-script shots and screenshots, raw or at 4:3: the chunk framing is
// written here, the scaling is the window's, the compression is zlib's.
#include "platform/images/png.h"

#include <zlib.h>

#include <algorithm>
#include <initializer_list>
#include <new>
#include <string_view>

#include "platform/display/fit.h"
#include "platform/display/frame.h"
#include "platform/display/scaler.h"
#include "platform/display/screenshot_name.h"
#include "platform/host/files.h"

namespace {

constexpr std::uint8_t SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t ROW_BYTES = 1 + SCREEN_WIDTH / 2;  // filter byte, then two pixels a byte

// 640 x 350 on a 4:3 screen: a pixel is 35/48 as wide as it is tall. Unit 0 gives the aspect
// alone, no physical size.
constexpr std::uint32_t PIXELS_PER_UNIT_ACROSS = 48;
constexpr std::uint32_t PIXELS_PER_UNIT_DOWN = 35;

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Length, type, data and the CRC of type and data.
void putChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    putBigEndian(out, static_cast<std::uint32_t>(crc));
}

// Deflate, adaptive filtering, no interlace, after the size, the depth and the colour type.
std::vector<std::uint8_t> header(int width, int height, std::uint8_t depth, std::uint8_t colourType) {
    std::vector<std::uint8_t> data;
    putBigEndian(data, static_cast<std::uint32_t>(width));
    putBigEndian(data, static_cast<std::uint32_t>(height));
    for (std::uint8_t b : {depth, colourType, std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{0}})
        data.push_back(b);
    return data;
}

std::vector<std::uint8_t> physicalAspect() {
    std::vector<std::uint8_t> data;
    putBigEndian(data, PIXELS_PER_UNIT_ACROSS);
    putBigEndian(data, PIXELS_PER_UNIT_DOWN);
    data.push_back(0);
    return data;
}

std::vector<std::uint8_t> palette(const Picture& picture) {
    std::vector<std::uint8_t> data;
    for (EgaColor color : picture.palette) {
        Rgb c = rgbOf(color);
        data.insert(data.end(), {c.r, c.g, c.b});
    }
    return data;
}

// Every row with filter type 0: the attributes are small indices, which no filter shortens.
std::vector<std::uint8_t> scanlines(const Picture& picture) {
    std::vector<std::uint8_t> rows(ROW_BYTES * SCREEN_HEIGHT);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        std::uint8_t* row = &rows[static_cast<std::size_t>(y) * ROW_BYTES];
        row[0] = 0;
        for (int x = 0; x < SCREEN_WIDTH; x += 2)
            row[1 + x / 2] =
                static_cast<std::uint8_t>((picture.at(x, y) & 15) << 4 | (picture.at(x + 1, y) & 15));
    }
    return rows;
}

// The picture scaled into SHAPED_PICTURE as the window scales it, as 8-bit RGB rows. A row the
// same as the one above (two of every three) is filtered against it (Up: all zeros), any
// other against its left neighbour (Sub: zeros along a run of one colour).
std::vector<std::uint8_t> shapedScanlines(const Picture& picture) {
    constexpr int WIDTH = SHAPED_PICTURE.width;
    constexpr int HEIGHT = SHAPED_PICTURE.height;
    constexpr std::size_t STRIDE = 1 + 3 * static_cast<std::size_t>(WIDTH);
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT);
    convertFrame(picture, frame);
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(WIDTH) * HEIGHT);
    FrameScaler(SCREEN_WIDTH, SCREEN_HEIGHT).scale(frame.data(), scaled.data(), WIDTH, WIDTH, HEIGHT);
    std::vector<std::uint8_t> rows(STRIDE * HEIGHT);
    for (int y = 0; y < HEIGHT; ++y) {
        const std::uint32_t* line = scaled.data() + static_cast<std::size_t>(y) * WIDTH;
        std::uint8_t* row = &rows[static_cast<std::size_t>(y) * STRIDE];
        const bool repeated = y > 0 && std::equal(line, line + WIDTH, line - WIDTH);
        row[0] = repeated ? 2 : 1;
        if (repeated) continue;  // the rest of the row stays zero
        std::uint32_t left = 0;
        for (int x = 0; x < WIDTH; ++x) {
            const std::uint32_t pixel = line[x];
            for (int channel = 0; channel < 3; ++channel) {
                const int shift = 16 - 8 * channel;
                row[1 + 3 * static_cast<std::size_t>(x) + static_cast<std::size_t>(channel)] =
                    static_cast<std::uint8_t>((pixel >> shift) - (left >> shift));
            }
            left = pixel;
        }
    }
    return rows;
}

std::vector<std::uint8_t> compressed(const std::vector<std::uint8_t>& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> out(size);
    // With room for the worst case, zlib fails only for want of memory.
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        throw std::bad_alloc();
    out.resize(size);
    return out;
}

}  // namespace

std::vector<std::uint8_t> encodePicturePng(const Picture& picture) {
    std::vector<std::uint8_t> out(std::begin(SIGNATURE), std::end(SIGNATURE));
    // Bit depth 4, colour type 3 (indexed).
    putChunk(out, "IHDR", header(SCREEN_WIDTH, SCREEN_HEIGHT, 4, 3));
    putChunk(out, "pHYs", physicalAspect());
    putChunk(out, "PLTE", palette(picture));
    putChunk(out, "IDAT", compressed(scanlines(picture)));
    putChunk(out, "IEND", {});
    return out;
}

std::vector<std::uint8_t> encodeShapedPng(const Picture& picture) {
    std::vector<std::uint8_t> out(std::begin(SIGNATURE), std::end(SIGNATURE));
    // Bit depth 8, colour type 2 (RGB).
    putChunk(out, "IHDR", header(SHAPED_PICTURE.width, SHAPED_PICTURE.height, 8, 2));
    putChunk(out, "IDAT", compressed(shapedScanlines(picture)));
    putChunk(out, "IEND", {});
    return out;
}

std::vector<std::uint8_t> encodeShotPng(const Picture& picture, ShotShape shape) {
    return shape == ShotShape::raw ? encodePicturePng(picture) : encodeShapedPng(picture);
}

std::string writePicturePng(const Picture& picture, const std::string& path) {
    const std::vector<std::uint8_t> bytes = encodePicturePng(picture);
    return writeWholeFile(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

SavedScreenshot saveScreenshot(const Picture* picture, ShotShape shape, const std::string& folder,
                               const std::tm& local, const std::function<bool(const std::string&)>& taken) {
    if (!picture) return {"no picture to save yet", {}};
    const std::string path = screenshotPath(folder, local, taken);
    const std::vector<std::uint8_t> bytes = encodeShotPng(*picture, shape);
    const std::string why = writeWholeFile(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (!why.empty())
        return {"screenshot failed: " + why, "vornham: cannot save the screenshot " + path + ": " + why};
    const std::size_t slash = path.find_last_of("/\\");
    return {"saved " + (slash == std::string::npos ? path : path.substr(slash + 1)), {}};
}
