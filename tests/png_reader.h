// A reader of indexed PNG files for the tests, written from the format's rules and not from
// our encoder: a file's chunks with their checksums, and the raster and palette of an image of
// colour type 3 (bit depth 1, 2, 4 or 8, any of the five row filters, not interlaced).
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

struct PngChunk {
    std::string type;
    std::vector<std::uint8_t> data;
    bool crcMatches = false;
};

inline std::uint32_t bigEndian(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Splits a PNG into its chunks; an empty list when the signature or a length is wrong.
inline std::vector<PngChunk> pngChunks(const std::vector<std::uint8_t>& png) {
    const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || !std::equal(signature.begin(), signature.end(), png.begin())) return {};
    std::vector<PngChunk> chunks;
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::uint32_t length = bigEndian(&png[at]);
        if (at + 12 + length > png.size()) return {};
        PngChunk c;
        c.type.assign(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8);
        c.data.assign(png.begin() + static_cast<long>(at) + 8,
                      png.begin() + static_cast<long>(at + 8 + length));
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), &png[at + 4], length + 4);
        c.crcMatches = crc == bigEndian(&png[at + 8 + length]);
        chunks.push_back(std::move(c));
        at += 12 + length;
    }
    return at == png.size() ? chunks : std::vector<PngChunk>{};
}

struct PngColor {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const PngColor&, const PngColor&) = default;
};

// What an indexed image shows: its size, its palette, and each pixel's palette index.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<PngColor> palette;
    std::vector<std::uint8_t> pixels;  // row-major, width x height
    friend bool operator==(const IndexedImage&, const IndexedImage&) = default;
};

namespace png_reader_detail {

inline void require(bool holds, const std::string& what) {
    if (!holds) throw std::runtime_error("not an indexed PNG we can read: " + what);
}

// The filter byte's predictor: a the byte to the left, b the one above, c above the left.
inline std::uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

}  // namespace png_reader_detail

// The image of an indexed PNG file's bytes; throws std::runtime_error saying what is wrong
// with a file it cannot read (a bad checksum, another colour type, an index past the palette).
inline IndexedImage decodeIndexedPng(const std::string& file) {
    using png_reader_detail::require;
    const std::vector<PngChunk> chunks = pngChunks(std::vector<std::uint8_t>(file.begin(), file.end()));
    require(!chunks.empty() && chunks.front().type == "IHDR" && chunks.back().type == "IEND",
            "no IHDR first and IEND last");
    IndexedImage image;
    int depth = 0;
    std::vector<std::uint8_t> compressed;
    for (const PngChunk& c : chunks) {
        require(c.crcMatches, "the checksum of " + c.type);
        if (c.type == "IHDR") {
            require(c.data.size() == 13, "IHDR's length");
            image.width = static_cast<int>(bigEndian(&c.data[0]));
            image.height = static_cast<int>(bigEndian(&c.data[4]));
            depth = c.data[8];
            require(image.width > 0 && image.height > 0 && image.width <= 1 << 16 && image.height <= 1 << 16,
                    "the size");
            require(depth == 1 || depth == 2 || depth == 4 || depth == 8, "the bit depth");
            require(c.data[9] == 3, "the colour type");
            require(c.data[10] == 0 && c.data[11] == 0 && c.data[12] == 0,
                    "compression, filter or interlace");
        } else if (c.type == "PLTE") {
            require(c.data.size() % 3 == 0 && c.data.size() <= 3 * 256, "PLTE's length");
            for (std::size_t i = 0; i < c.data.size(); i += 3)
                image.palette.push_back({c.data[i], c.data[i + 1], c.data[i + 2]});
        } else if (c.type == "IDAT") {
            compressed.insert(compressed.end(), c.data.begin(), c.data.end());
        }
    }
    require(!image.palette.empty(), "no PLTE");

    // Each row is its filter byte, then the pixels packed from the high bits down.
    const std::size_t rowBytes = (static_cast<std::size_t>(image.width) * depth + 7) / 8;
    const std::size_t rawSize = (rowBytes + 1) * static_cast<std::size_t>(image.height);
    std::vector<std::uint8_t> raw(rawSize + 1);  // one more, to notice data past the rows
    uLongf size = raw.size();
    require(uncompress(raw.data(), &size, compressed.data(), compressed.size()) == Z_OK && size == rawSize,
            "the image data's length");

    std::vector<std::uint8_t> above(rowBytes, 0), row(rowBytes);
    image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* in = &raw[static_cast<std::size_t>(y) * (rowBytes + 1)];
        const int filter = in[0];
        require(filter <= 4, "the filter of row " + std::to_string(y));
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const int left = i > 0 ? row[i - 1] : 0;
            const int up = above[i];
            const int upLeft = i > 0 ? above[i - 1] : 0;
            const int predicted = filter == 0   ? 0
                                  : filter == 1 ? left
                                  : filter == 2 ? up
                                  : filter == 3 ? (left + up) / 2
                                                : png_reader_detail::paeth(left, up, upLeft);
            row[i] = static_cast<std::uint8_t>(in[1 + i] + predicted);
        }
        for (int x = 0; x < image.width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * depth;
            const int shift = 8 - depth - static_cast<int>(bit % 8);
            const auto index = static_cast<std::uint8_t>((row[bit / 8] >> shift) & ((1 << depth) - 1));
            require(index < image.palette.size(), "an index past the palette");
            image.pixels.push_back(index);
        }
        std::swap(above, row);
    }
    return image;
}
