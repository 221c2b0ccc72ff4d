// Animated GIFs read back with giflib's decoder for the tests: the header, the palette, the
// loop extension, and each frame with its rectangle, its time and the whole picture as it
// stands once the frame is laid over the ones before.
#pragma once

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct GifFrame {
    int left, top, width, height;
    int delay;                        // hundredths
    std::vector<std::uint8_t> shown;  // the whole picture after this frame, colour numbers
};

struct DecodedGif {
    int width = 0, height = 0;
    int aspect = 0;
    std::vector<GifColorType> palette;
    bool loops = false;
    std::vector<GifFrame> frames;
};

struct GifBytes {
    const std::string& bytes;
    std::size_t at = 0;
};

inline int readGifBytes(GifFileType* gif, GifByteType* into, int count) {
    auto* r = static_cast<GifBytes*>(gif->UserData);
    const int n =
        static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(count), r->bytes.size() - r->at));
    std::memcpy(into, r->bytes.data() + r->at, static_cast<std::size_t>(n));
    r->at += static_cast<std::size_t>(n);
    return n;
}

inline DecodedGif decodeGif(const std::string& bytes) {
    DecodedGif d;
    GifBytes reader{bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, readGifBytes, &error);
    EXPECT_TRUE(gif) << GifErrorString(error);
    if (!gif) return d;
    EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    d.width = gif->SWidth;
    d.height = gif->SHeight;
    d.aspect = gif->AspectByte;
    if (gif->SColorMap)
        d.palette.assign(gif->SColorMap->Colors, gif->SColorMap->Colors + gif->SColorMap->ColorCount);
    // The decoder files the extensions before the first frame with that frame.
    if (gif->ImageCount > 0) {
        const SavedImage& first = gif->SavedImages[0];
        for (int e = 0; e + 1 < first.ExtensionBlockCount; ++e) {
            const ExtensionBlock& b = first.ExtensionBlocks[e];
            const ExtensionBlock& count = first.ExtensionBlocks[e + 1];
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && count.ByteCount == 3 && count.Bytes[0] == 1 &&
                count.Bytes[1] == 0 && count.Bytes[2] == 0)
                d.loops = true;
        }
    }
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(d.width) * d.height, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& desc = image.ImageDesc;
        EXPECT_EQ(desc.ColorMap, nullptr) << "frame " << i << " has a palette of its own";
        GraphicsControlBlock control{};
        EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR);
        EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
        for (int y = 0; y < desc.Height; ++y)
            for (int x = 0; x < desc.Width; ++x)
                canvas[static_cast<std::size_t>(desc.Top + y) * d.width + desc.Left + x] =
                    image.RasterBits[y * desc.Width + x];
        d.frames.push_back({desc.Left, desc.Top, desc.Width, desc.Height, control.DelayTime, canvas});
    }
    DGifCloseFile(gif, &error);
    return d;
}
