// A picture's check: one number that a recording keeps of a picture shown, so that a replay
// that shows another picture at that point is found out.
#pragma once

#include <cstdint>

#include "platform/contract/picture.h"

// FNV-1a (64 bits) of the raster's bytes, row by row, then the 16 palette entries and the
// border colour. Fixed for good: recordings made by every version carry it.
std::uint64_t pictureCheck(const Picture& picture);
