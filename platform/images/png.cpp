// The indexed PNG writer used by key-script shots and screenshots: the chunk framing is
// written here, the compression is zlib's.
#include "platform/images/png.h"

#include <zlib.h>

#include <initializer_list>
#include <new>
#include <string_view>

#include "platform/host/files.h"
#include "platform/display/frame.h"
#include "platform/display/screenshot_name.h"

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
void putChunk(std::vector<std::uint8_t>& out, std::string_view type,
              const std::vector<std::uint8_t>& data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    putBigEndian(out, static_cast<std::uint32_t>(crc));
}

std::vector<std::uint8_t> header() {
    std::vector<std::uint8_t> data;
    putBigEndian(data, SCREEN_WIDTH);
    putBigEndian(data, SCREEN_HEIGHT);
    // Bit depth 4, colour type 3 (indexed), deflate, adaptive filtering, no interlace.
    for (std::uint8_t b : {4, 3, 0, 0, 0}) data.push_back(b);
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
            row[1 + x / 2] = static_cast<std::uint8_t>((picture.at(x, y) & 15) << 4 |
                                                       (picture.at(x + 1, y) & 15));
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
    putChunk(out, "IHDR", header());
    putChunk(out, "pHYs", physicalAspect());
    putChunk(out, "PLTE", palette(picture));
    putChunk(out, "IDAT", compressed(scanlines(picture)));
    putChunk(out, "IEND", {});
    return out;
}

std::string writePicturePng(const Picture& picture, const std::string& path) {
    const std::vector<std::uint8_t> bytes = encodePicturePng(picture);
    return writeWholeFile(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

SavedScreenshot saveScreenshot(const Picture* picture, const std::string& folder, const std::tm& local,
                               const std::function<bool(const std::string&)>& taken) {
    if (!picture) return {"no picture to save yet", {}};
    const std::string path = screenshotPath(folder, local, taken);
    const std::string why = writePicturePng(*picture, path);
    if (!why.empty())
        return {"screenshot failed: " + why, "vornham: cannot save the screenshot " + path + ": " + why};
    const std::size_t slash = path.find_last_of("/\\");
    return {"saved " + (slash == std::string::npos ? path : path.substr(slash + 1)), {}};
}
