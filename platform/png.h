// The indexed PNG of a screen: 640 x 350, colour type 3, bit depth 4, PLTE the 16 colours of
// the current palette, pixel values the attributes, and a pHYs chunk giving the pixels the
// shape they have on a 4:3 screen. The same bytes on every host: the encoder is ours, the
// deflate step is zlib's with fixed settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/screen.h"

// The whole PNG file of the screen, signature to IEND.
std::vector<std::uint8_t> encodeScreenPng(const Screen& screen);

// Writes the screen to `path`. Returns an empty string on success, else why it failed.
std::string writeScreenPng(const Screen& screen, const std::string& path);
