// The indexed PNG of a picture: 640 x 350, colour type 3, bit depth 4, PLTE the 16 colours of
// the current palette, pixel values the attributes, and a pHYs chunk giving the pixels the
// shape they have on a 4:3 screen. The same bytes on every host: the encoder is ours, the
// deflate step is zlib's with fixed settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture.h"

// The whole PNG file of the picture, signature to IEND.
std::vector<std::uint8_t> encodePicturePng(const Picture& picture);

// Writes the picture to `path`. Returns an empty string on success, else why it failed.
std::string writePicturePng(const Picture& picture, const std::string& path);
