// The window icon: the room corner the game opens on, drawn small in the game's own colours.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int ICON_SIZE = 64;

// ICON_SIZE x ICON_SIZE opaque 0xAARRGGBB words, row-major.
std::vector<std::uint32_t> roomCornerIcon();
