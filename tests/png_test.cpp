// The PNG encoder read back by a small decoder of our own: chunk order and checksums, the
// header and aspect fields, the palette, and every pixel through zlib's inflate.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/frame.h"
#include "platform/png.h"
#include "temp_folder.h"
#include "services/screen.h"

namespace {

struct Chunk {
    std::string type;
    std::vector<std::uint8_t> data;
    bool crcMatches = false;
};

std::uint32_t bigEndian(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Splits a PNG into its chunks; an empty list when the signature or a length is wrong.
std::vector<Chunk> chunksOf(const std::vector<std::uint8_t>& png) {
    const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || !std::equal(signature.begin(), signature.end(), png.begin())) return {};
    std::vector<Chunk> chunks;
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::uint32_t length = bigEndian(&png[at]);
        if (at + 12 + length > png.size()) return {};
        Chunk c;
        c.type.assign(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8);
        c.data.assign(png.begin() + static_cast<long>(at) + 8,
                      png.begin() + static_cast<long>(at + 8 + length));
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), &png[at + 4], length + 4);
        c.crcMatches = crc == bigEndian(&png[at + 8 + length]);
        chunks.push_back(std::move(c));
        at += 12 + length;
    }
    return at == png.size() ? chunks : std::vector<Chunk>{};
}

// A screen where every pixel's attribute depends on its place, and a palette of its own.
Screen patterned() {
    Screen s;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) s.at(x, y) = static_cast<Attribute>((x * 7 + y * 3) % 16);
    s.palette[0] = 14;  // (170, 170, 85)
    s.palette[9] = 57;  // (85, 85, 255)
    return s;
}

}  // namespace

TEST(Png, ChunksComeInOrderWithCorrectChecksums) {
    std::vector<Chunk> chunks = chunksOf(encodePicturePng(patterned()));
    std::vector<std::string> types;
    for (const Chunk& c : chunks) {
        types.push_back(c.type);
        EXPECT_TRUE(c.crcMatches) << c.type;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "pHYs", "PLTE", "IDAT", "IEND"}));
}

TEST(Png, HeaderAspectAndPaletteDescribeTheScreen) {
    std::vector<Chunk> chunks = chunksOf(encodePicturePng(patterned()));
    ASSERT_EQ(chunks.size(), 5u);
    const std::vector<std::uint8_t>& ihdr = chunks[0].data;
    ASSERT_EQ(ihdr.size(), 13u);
    EXPECT_EQ(bigEndian(&ihdr[0]), 640u);
    EXPECT_EQ(bigEndian(&ihdr[4]), 350u);
    EXPECT_EQ(std::vector<std::uint8_t>(ihdr.begin() + 8, ihdr.end()),
              (std::vector<std::uint8_t>{4, 3, 0, 0, 0}));
    // 640 x 350 shown at 4:3: 48 pixels across for every 35 down, no unit.
    const std::vector<std::uint8_t>& phys = chunks[1].data;
    ASSERT_EQ(phys.size(), 9u);
    EXPECT_EQ(bigEndian(&phys[0]), 48u);
    EXPECT_EQ(bigEndian(&phys[4]), 35u);
    EXPECT_EQ(phys[8], 0);
    const std::vector<std::uint8_t>& plte = chunks[2].data;
    ASSERT_EQ(plte.size(), 48u);
    EXPECT_EQ(std::vector<std::uint8_t>(plte.begin(), plte.begin() + 3),
              (std::vector<std::uint8_t>{170, 170, 85}));
    EXPECT_EQ(std::vector<std::uint8_t>(plte.begin() + 27, plte.begin() + 30),
              (std::vector<std::uint8_t>{85, 85, 255}));
    // Entry 15 of the default palette is bright white.
    EXPECT_EQ(std::vector<std::uint8_t>(plte.end() - 3, plte.end()),
              (std::vector<std::uint8_t>{255, 255, 255}));
}

TEST(Png, EveryPixelInflatesBackToItsAttribute) {
    const Screen screen = patterned();
    std::vector<Chunk> chunks = chunksOf(encodePicturePng(screen));
    ASSERT_EQ(chunks.size(), 5u);
    const std::size_t rowBytes = 1 + SCREEN_WIDTH / 2;
    std::vector<std::uint8_t> raw(rowBytes * SCREEN_HEIGHT + 1);
    uLongf size = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &size, chunks[3].data.data(), chunks[3].data.size()), Z_OK);
    ASSERT_EQ(size, rowBytes * SCREEN_HEIGHT);
    int wrong = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const std::uint8_t* row = &raw[static_cast<std::size_t>(y) * rowBytes];
        EXPECT_EQ(row[0], 0) << "filter of row " << y;
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const int packed = row[1 + x / 2];
            const int value = x % 2 == 0 ? packed >> 4 : packed & 15;
            wrong += value != screen.at(x, y);
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Png, SameScreenGivesTheSameBytes) {
    EXPECT_EQ(encodePicturePng(patterned()), encodePicturePng(patterned()));
}

TEST(Png, WriteReportsWhyAFileCannotBeWritten) {
    EXPECT_NE(writePicturePng(patterned(), "/nonexistent/dir/a.png"), "");
    EXPECT_EQ(writePicturePng(patterned(), "/dev/full"), "No space left on device");
}

TEST(Png, ScreenshotSaysWhatBecameOfIt) {
    const TempFolder dir;
    std::tm when{};
    when.tm_year = 124;
    when.tm_mon = 2;
    when.tm_mday = 7;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 3;
    const auto nothingTaken = [](const std::string&) { return false; };
    const Screen screen = patterned();

    SavedScreenshot saved = saveScreenshot(&screen, ShotShape::raw, dir.path().string(), when, nothingTaken);
    EXPECT_EQ(saved.notice, "saved vornham-20240307-090503.png");
    EXPECT_EQ(saved.failure, "");
    const std::vector<std::uint8_t> png = encodePicturePng(screen);
    EXPECT_TRUE(fileText(dir / "vornham-20240307-090503.png") == std::string(png.begin(), png.end()));

    saved = saveScreenshot(&screen, ShotShape::raw, "/nonexistent/dir", when, nothingTaken);
    EXPECT_EQ(saved.notice, "screenshot failed: No such file or directory");
    EXPECT_EQ(saved.failure, "vornham: cannot save the screenshot "
                             "/nonexistent/dir/vornham-20240307-090503.png: No such file or directory");

    saved = saveScreenshot(nullptr, ShotShape::raw, dir.path().string(), when, nothingTaken);
    EXPECT_EQ(saved.notice, "no picture to save yet");
    EXPECT_EQ(saved.failure, "");

    saved = saveScreenshot(&screen, ShotShape::fourByThree, dir.path().string(), when,
                           [](const std::string& path) { return path.find("-090503.png") != std::string::npos; });
    EXPECT_EQ(saved.notice, "saved vornham-20240307-090503-2.png");
    const std::vector<std::uint8_t> shaped = encodeShapedPng(screen);
    EXPECT_TRUE(fileText(dir / "vornham-20240307-090503-2.png") == std::string(shaped.begin(), shaped.end()));
}

namespace {

// An 8-bit RGB PNG read back: its size and its pixels as 0xRRGGBB, row by row (filters None,
// Sub and Up, which is all the encoder uses).
struct RgbImage {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(std::uint32_t x, std::uint32_t y) const { return pixels[y * width + x]; }
};

RgbImage decodeRgb(const std::vector<std::uint8_t>& png) {
    RgbImage image;
    std::vector<std::uint8_t> packed;
    for (const Chunk& c : chunksOf(png)) {
        if (c.type == "IHDR") {
            image.width = bigEndian(&c.data[0]);
            image.height = bigEndian(&c.data[4]);
            EXPECT_EQ(c.data[8], 8);  // bits a channel
            EXPECT_EQ(c.data[9], 2);  // RGB
        }
        if (c.type == "IDAT") packed.insert(packed.end(), c.data.begin(), c.data.end());
    }
    const std::size_t stride = 3 * static_cast<std::size_t>(image.width);
    std::vector<std::uint8_t> raw((stride + 1) * image.height);
    uLongf size = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK || size != raw.size())
        return {};
    std::vector<std::uint8_t> rows(stride * image.height);
    for (std::size_t y = 0; y < image.height; ++y) {
        const std::uint8_t filter = raw[y * (stride + 1)];
        EXPECT_LE(filter, 2);
        for (std::size_t i = 0; i < stride; ++i) {
            const std::uint8_t left = i >= 3 ? rows[y * stride + i - 3] : 0;
            const std::uint8_t up = y > 0 ? rows[(y - 1) * stride + i] : 0;
            const std::uint8_t predicted = filter == 1 ? left : filter == 2 ? up : 0;
            rows[y * stride + i] = static_cast<std::uint8_t>(raw[y * (stride + 1) + 1 + i] + predicted);
        }
    }
    for (std::size_t p = 0; p < rows.size(); p += 3)
        image.pixels.push_back(std::uint32_t{rows[p]} << 16 | std::uint32_t{rows[p + 1]} << 8 | rows[p + 2]);
    return image;
}

std::uint32_t rgbWord(EgaColor colour) {
    const Rgb c = rgbOf(colour);
    return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

}  // namespace

// The shot at 4:3 as every viewer shows it: 1400 x 1050 with square pixels, each raster row
// three rows of it, and the middle of every raster pixel its own colour, unblended.
TEST(Png, TheShapedShotIsFourByThreeAndEveryPixelsMiddleIsItsColour) {
    const Screen screen = patterned();
    const std::vector<std::uint8_t> png = encodeShapedPng(screen);
    const RgbImage image = decodeRgb(png);
    ASSERT_EQ(image.width, 1400u);
    ASSERT_EQ(image.height, 1050u);
    for (const Chunk& c : chunksOf(png)) EXPECT_NE(c.type, "pHYs");
    for (std::uint32_t y = 0; y < 350; ++y)
        for (std::uint32_t x = 0; x < 640; ++x) {
            const std::uint32_t across = (2 * x + 1) * 1400 / (2 * 640);
            const std::uint32_t colour = rgbWord(screen.palette[screen.at(static_cast<int>(x), static_cast<int>(y))]);
            for (std::uint32_t row = 3 * y; row < 3 * y + 3; ++row)
                ASSERT_EQ(image.at(across, row), colour) << "raster pixel " << x << ", " << y << " at row " << row;
        }
    EXPECT_EQ(encodeShapedPng(screen), png);
    EXPECT_EQ(encodeShotPng(screen, ShotShape::fourByThree), png);
    EXPECT_EQ(encodeShotPng(screen, ShotShape::raw), encodePicturePng(screen));
}
