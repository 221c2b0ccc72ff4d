// Attribute-to-colour conversion and pixel packing for every back end that shows the raster.
#include "platform/display/frame.h"

#include <cstddef>

// Turns the raster's attributes into opaque pixel words: convertFrame puts the 16 palette entries
// through rgbOf and packColor once per call, then looks each pixel up. Colour 20, bits 4 and 2,
// gives 170, 85, 0.
Rgb rgbOf(EgaColor color) {
    auto channel = [color](int primaryBit, int secondaryBit) {
        return static_cast<std::uint8_t>(170 * ((color >> primaryBit) & 1) +
                                         85 * ((color >> secondaryBit) & 1));
    };
    return {channel(2, 5), channel(1, 4), channel(0, 3)};
}

std::uint32_t packColor(Rgb color, PixelOrder order) {
    const std::uint32_t r = color.r, g = color.g, b = color.b;
    if (order == PixelOrder::rgbaBytes) return 0xFF000000u | b << 16 | g << 8 | r;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

void convertFrame(const Picture& picture, std::span<std::uint32_t> out, PixelOrder order) {
    std::uint32_t colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = packColor(rgbOf(picture.palette[static_cast<std::size_t>(i)]), order);
    // Stops at the shorter of raster and out; the mask keeps the index inside the 16 entries, so
    // 17 would read entry 1.
    for (std::size_t i = 0; i < picture.raster.size() && i < out.size(); ++i)
        out[i] = colours[picture.raster[i] & 15];
}
