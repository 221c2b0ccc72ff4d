// Attribute-to-colour conversion for every back end that shows the raster.
#include "platform/frame.h"

#include <cstddef>

// Palette entries become colours once per convertFrame call, through rgbOf, so each pixel costs
// only a table lookup.
Rgb rgbOf(EgaColor color) {
    auto channel = [color](int primaryBit, int secondaryBit) {
        // Both bits set give 255, the byte's maximum; color 20 (binary 010100) gives red 170,
        // green 85, blue 0.
        return static_cast<std::uint8_t>(170 * ((color >> primaryBit) & 1) +
                                         85 * ((color >> secondaryBit) & 1));
    };
    return {channel(2, 5), channel(1, 4), channel(0, 3)};
}

void convertFrame(const Screen& screen, std::span<std::uint32_t> out) {
    std::uint32_t colours[16];
    for (int i = 0; i < 16; ++i) {
        Rgb c = rgbOf(screen.palette[static_cast<std::size_t>(i)]);
        colours[i] = 0xFF000000u | static_cast<std::uint32_t>(c.r) << 16 |
                     static_cast<std::uint32_t>(c.g) << 8 | c.b;
    }
    // Stops at the shorter of the two, leaving any rest of `out` untouched; the mask keeps the
    // index within the 16 colours.
    for (std::size_t i = 0; i < screen.raster.size() && i < out.size(); ++i)
        out[i] = colours[screen.raster[i] & 15];
}
