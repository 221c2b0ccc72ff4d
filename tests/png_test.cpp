// The PNG encoder read back by a small decoder of our own: chunk order and checksums, the
// header and aspect fields, the palette, and every pixel through zlib's inflate; and the
// encoder's bytes, held to those of one committed picture.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "golden_files.h"
#include "platform/display/frame.h"
#include "platform/images/png.h"
#include "png_reader.h"
#include "services/screen.h"
#include "temp_folder.h"

namespace {

// A screen where every pixel's attribute depends on its place, and a palette of its own.
Screen patterned() {
    Screen s;
    // The factor 7 is coprime to 16, so any 16 neighbouring pixels of a row hold all 16
    // attributes; row 0 begins 0, 7, 14, 5. Swapped pairs or a row shifted by one pixel then show
    // up when the pixels are compared.
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) s.at(x, y) = static_cast<Attribute>((x * 7 + y * 3) % 16);
    // In an EGA colour number the low three bits give blue, green and red at 170 and the next
    // three add 85, so 14 (binary 001110) is red 170, green 170, blue 85.
    s.palette[0] = 14;  // (170, 170, 85)
    s.palette[9] = 57;  // (85, 85, 255)
    return s;
}

}  // namespace

TEST(Png, ChunksComeInOrderWithCorrectChecksums) {
    std::vector<PngChunk> chunks = pngChunks(encodePicturePng(patterned()));
    std::vector<std::string> types;
    // pngChunks gives an empty list for a file it cannot split, and this loop then checks nothing;
    // the comparison of the types below is what fails.
    for (const PngChunk& c : chunks) {
        types.push_back(c.type);
        EXPECT_TRUE(c.crcMatches) << c.type;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "pHYs", "PLTE", "IDAT", "IEND"}));
}

TEST(Png, HeaderAspectAndPaletteDescribeTheScreen) {
    std::vector<PngChunk> chunks = pngChunks(encodePicturePng(patterned()));
    // The test stops here on a wrong count, because the lines below index chunks 0 to 2.
    ASSERT_EQ(chunks.size(), 5u);
    const std::vector<std::uint8_t>& ihdr = chunks[0].data;
    ASSERT_EQ(ihdr.size(), 13u);
    EXPECT_EQ(bigEndian(&ihdr[0]), 640u);
    EXPECT_EQ(bigEndian(&ihdr[4]), 350u);
    // After the two sizes come bit depth 4, colour type 3 (indexed), then zeros for compression,
    // filter method and no interlacing.
    EXPECT_EQ(std::vector<std::uint8_t>(ihdr.begin() + 8, ihdr.end()),
              (std::vector<std::uint8_t>{4, 3, 0, 0, 0}));
    // 640 x 350 shown at 4:3: 48 pixels across for every 35 down, no unit.
    const std::vector<std::uint8_t>& phys = chunks[1].data;
    ASSERT_EQ(phys.size(), 9u);
    // pHYs holds pixels per unit, so the picture measures 640 / 48 = 13.33 by 350 / 35 = 10 units,
    // which is 4:3.
    EXPECT_EQ(bigEndian(&phys[0]), 48u);
    EXPECT_EQ(bigEndian(&phys[4]), 35u);
    EXPECT_EQ(phys[8], 0);
    const std::vector<std::uint8_t>& plte = chunks[2].data;
    // Sixteen entries of three bytes each; entry 9 therefore starts at byte 27.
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
    std::vector<PngChunk> chunks = pngChunks(encodePicturePng(screen));
    ASSERT_EQ(chunks.size(), 5u);
    // One filter byte, then two pixels to a byte: 321 bytes a row, 112,350 for the whole screen.
    const std::size_t rowBytes = 1 + SCREEN_WIDTH / 2;
    // The spare byte lets one byte too many inflate and show in the size check; more than that
    // makes uncompress itself fail.
    std::vector<std::uint8_t> raw(rowBytes * SCREEN_HEIGHT + 1);
    uLongf size = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &size, chunks[3].data.data(), chunks[3].data.size()), Z_OK);
    ASSERT_EQ(size, rowBytes * SCREEN_HEIGHT);
    // Mismatches are counted, so a broken encoder gives one failure and not up to 224,000 of them.
    int wrong = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const std::uint8_t* row = &raw[static_cast<std::size_t>(y) * rowBytes];
        // The pixels below are read straight from the inflated bytes, which is right only if the
        // row is unfiltered.
        EXPECT_EQ(row[0], 0) << "filter of row " << y;
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const int packed = row[1 + x / 2];
            // The left pixel of a pair sits in the high four bits. Row 0 starts with attributes 0
            // and 7, so its first pixel byte is 0x07.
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
    // On Linux /dev/full opens normally and refuses the data, so this reaches an error that comes
    // after a successful open, unlike the missing folder above.
    EXPECT_EQ(writePicturePng(patterned(), "/dev/full"), "No space left on device");
}

TEST(Png, ScreenshotSaysWhatBecameOfIt) {
    const TempFolder dir;
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so this is 2024-03-07. The one-digit fields
    // check that the file name pads them with zeros.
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
    // Comparing inside EXPECT_TRUE keeps a failure from printing two binary files.
    EXPECT_TRUE(fileText(dir / "vornham-20240307-090503.png") == std::string(png.begin(), png.end()));

    // The notice gives just the reason, while the failure text also carries the program's name and
    // the full path.
    saved = saveScreenshot(&screen, ShotShape::raw, "/nonexistent/dir", when, nothingTaken);
    EXPECT_EQ(saved.notice, "screenshot failed: No such file or directory");
    EXPECT_EQ(saved.failure,
              "vornham: cannot save the screenshot "
              "/nonexistent/dir/vornham-20240307-090503.png: No such file or directory");

    // Having no picture counts as a notice and not as a failure, so the failure text stays empty.
    saved = saveScreenshot(nullptr, ShotShape::raw, dir.path().string(), when, nothingTaken);
    EXPECT_EQ(saved.notice, "no picture to save yet");
    EXPECT_EQ(saved.failure, "");

    // The callback reports the plain name as taken. The numbered name holds "-090503-2.png", which
    // does not match, so the search ends at 2.
    saved =
        saveScreenshot(&screen, ShotShape::fourByThree, dir.path().string(), when,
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

// Joins the IDAT data, inflates it and undoes the filters into rows, then packs three bytes to a
// pixel. Data of the wrong length gives a 0 x 0 image, which the caller's size assertions catch.
RgbImage decodeRgb(const std::vector<std::uint8_t>& png) {
    RgbImage image;
    std::vector<std::uint8_t> packed;
    for (const PngChunk& c : pngChunks(png)) {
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
    if (uncompress(raw.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        size != raw.size())
        return {};
    std::vector<std::uint8_t> rows(stride * image.height);
    for (std::size_t y = 0; y < image.height; ++y) {
        const std::uint8_t filter = raw[y * (stride + 1)];
        EXPECT_LE(filter, 2);
        for (std::size_t i = 0; i < stride; ++i) {
            // The predictor is the same channel of the pixel before, three bytes back; the first
            // pixel and the first row predict from 0.
            const std::uint8_t left = i >= 3 ? rows[y * stride + i - 3] : 0;
            const std::uint8_t up = y > 0 ? rows[(y - 1) * stride + i] : 0;
            const std::uint8_t predicted = filter == 1 ? left : filter == 2 ? up : 0;
            // The sum wraps modulo 256, as the format wants: 250 + 10 gives 4. Predictions come
            // from rows, the restored bytes, and not from the filtered ones in raw.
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
    // The pixels are already square, so an aspect chunk would make a viewer stretch the picture a
    // second time.
    for (const PngChunk& c : pngChunks(png)) EXPECT_NE(c.type, "pHYs");
    for (std::uint32_t y = 0; y < 350; ++y)
        for (std::uint32_t x = 0; x < 640; ++x) {
            // The centre of raster pixel x, scaled by 1400 / 640 and rounded down: x = 0 gives 1,
            // x = 1 gives 3, x = 639 gives 1398, inside the row.
            const std::uint32_t across = (2 * x + 1) * 1400 / (2 * 640);
            const std::uint32_t colour =
                rgbWord(screen.palette[screen.at(static_cast<int>(x), static_cast<int>(y))]);
            for (std::uint32_t row = 3 * y; row < 3 * y + 3; ++row)
                ASSERT_EQ(image.at(across, row), colour)
                    << "raster pixel " << x << ", " << y << " at row " << row;
        }
    EXPECT_EQ(encodeShapedPng(screen), png);
    EXPECT_EQ(encodeShotPng(screen, ShotShape::fourByThree), png);
    EXPECT_EQ(encodeShotPng(screen, ShotShape::raw), encodePicturePng(screen));
}

namespace {

// A PNG file of the given chunks, each with its length and checksum.
std::string pngFile(const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& chunks) {
    std::string file = "\x89PNG\r\n\x1A\n";
    const auto word = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) file += static_cast<char>(v >> shift & 0xFF);
    };
    for (const auto& [type, data] : chunks) {
        word(static_cast<std::uint32_t>(data.size()));
        // The checksum covers the type and the data, while the length written before it counts the
        // data alone.
        std::string body = type + std::string(data.begin(), data.end());
        file += body;
        word(static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0),
                                              reinterpret_cast<const Bytef*>(body.data()),
                                              static_cast<uInt>(body.size()))));
    }
    return file;
}

}  // namespace

// Our encoder filters no row, so the reader's filters are tried here, one row each, on an
// image of 8-bit indices: none, left, up, average and the Paeth predictor.
TEST(PngReader, UndoesEveryRowFilter) {
    const int width = 6, height = 5;
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(static_cast<std::uint8_t>((x * 5 + y * 3) % 7));
    // Neighbours beyond the left or top edge count as 0, which the filters rely on.
    const auto at = [&](int x, int y) { return x < 0 || y < 0 ? 0 : int{pixels[y * width + x]}; };
    std::vector<std::uint8_t> raw;
    for (int filter = 0; filter < height; ++filter) {
        const int y = filter;
        raw.push_back(static_cast<std::uint8_t>(filter));
        for (int x = 0; x < width; ++x) {
            const int left = at(x - 1, y), up = at(x, y - 1), upLeft = at(x - 1, y - 1);
            // The predictor is worked out again here, so a mistake in the reader's paeth is not
            // repeated. In row 4 at x = 1, left 5, up 0 and upper left 2 give p = 3; the upper
            // left is nearest, and 3 - 2 = 1 is stored.
            const int p = left + up - upLeft;
            const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
            const int paeth = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
            const int predicted[] = {0, left, up, (left + up) / 2, paeth};
            // Differences wrap modulo 256. In row 1 at x = 1 the pixel is 1 and its left neighbour
            // 3, so 254 is stored and the reader's sum of 257 wraps back to 1.
            raw.push_back(static_cast<std::uint8_t>(at(x, y) - predicted[filter]));
        }
    }
    // compressBound gives the largest size needed; compress then sets the real one, and the resize
    // cuts the unused tail off the chunk.
    std::vector<std::uint8_t> idat(compressBound(static_cast<uLong>(raw.size())));
    uLongf size = idat.size();
    ASSERT_EQ(compress(idat.data(), &size, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
    idat.resize(size);
    std::vector<std::uint8_t> palette;
    for (int i = 0; i < 7; ++i) palette.insert(palette.end(), {static_cast<std::uint8_t>(i * 30), 0, 255});

    const IndexedImage image = decodeIndexedPng(pngFile({
        {"IHDR", {0, 0, 0, width, 0, 0, 0, height, 8, 3, 0, 0, 0}},
        {"PLTE", palette},
        {"IDAT", idat},
        {"IEND", {}},
    }));
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    EXPECT_EQ(image.palette.size(), 7u);
    EXPECT_EQ(image.pixels, pixels);
}

// The encoder's bytes, checked here once: the golden pictures compare as raster and palette,
// so a change of the encoder or of zlib's output shows in this test alone. A committed
// picture, read back and encoded again, is the same file. After a deliberate change,
// tools/update_golden.sh writes the picture afresh.
TEST(Png, ACommittedPictureEncodesToTheSameBytes) {
    const std::filesystem::path file = goldenPath("briefcase-1-coke.png");
    const std::string committed = fileText(file);
    // An update run stops here too: it encodes the existing picture again, so it cannot create a
    // missing one.
    ASSERT_FALSE(committed.empty()) << file << " is missing";
    const IndexedImage image = decodeIndexedPng(committed);
    // These sizes must hold before the copy into the raster and the loop over 16 entries, neither
    // of which checks bounds.
    ASSERT_EQ(image.width, SCREEN_WIDTH);
    ASSERT_EQ(image.height, SCREEN_HEIGHT);
    ASSERT_EQ(image.palette.size(), 16u);

    auto picture = std::make_unique<Picture>();
    std::copy(image.pixels.begin(), image.pixels.end(), picture->raster.begin());
    for (std::size_t i = 0; i < 16; ++i) {
        // The EGA colour whose channels the entry holds.
        const PngColor entry = image.palette[i];
        int color = 0;
        // Tries the 64 EGA colours until rgbOf gives the entry's channels; (170, 170, 85) ends at
        // 14. Reaching 64 means no match, and the bound is tested first.
        while (color < 64 && !(rgbOf(static_cast<EgaColor>(color)) == Rgb{entry.r, entry.g, entry.b}))
            ++color;
        ASSERT_LT(color, 64) << "palette entry " << i << " is no EGA colour";
        picture->palette[i] = static_cast<EgaColor>(color);
    }
    const std::vector<std::uint8_t> encoded = encodePicturePng(*picture);
    const std::string bytes(encoded.begin(), encoded.end());
    if (updatingGolden()) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is read back.
        std::ofstream(file, std::ios::binary) << bytes;
        ASSERT_EQ(fileText(file), bytes) << "could not write " << file;
        return;
    }
    EXPECT_TRUE(bytes == committed)
        << "the encoder writes " << file << " differently (" << bytes.size() << " bytes for "
        << committed.size()
        << "). If the change is meant, run tools/update_golden.sh and commit the new picture.";
}
