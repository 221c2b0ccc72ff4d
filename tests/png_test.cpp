// The PNG encoder read back by a small decoder of our own: chunk order and checksums, the
// header and aspect fields, the palette, and every pixel through zlib's inflate.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/images/png.h"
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

    SavedScreenshot saved = saveScreenshot(&screen, dir.path().string(), when, nothingTaken);
    EXPECT_EQ(saved.notice, "saved vornham-20240307-090503.png");
    EXPECT_EQ(saved.failure, "");
    const std::vector<std::uint8_t> png = encodePicturePng(screen);
    EXPECT_TRUE(fileText(dir / "vornham-20240307-090503.png") == std::string(png.begin(), png.end()));

    saved = saveScreenshot(&screen, "/nonexistent/dir", when, nothingTaken);
    EXPECT_EQ(saved.notice, "screenshot failed: No such file or directory");
    EXPECT_EQ(saved.failure, "vornham: cannot save the screenshot "
                             "/nonexistent/dir/vornham-20240307-090503.png: No such file or directory");

    saved = saveScreenshot(nullptr, dir.path().string(), when, nothingTaken);
    EXPECT_EQ(saved.notice, "no picture to save yet");
    EXPECT_EQ(saved.failure, "");
}
