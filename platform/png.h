// The indexed PNG of a picture: 640 x 350, colour type 3, bit depth 4, PLTE the 16 colours of
// its palette, pixel values the attributes. Used by key-script shots and screenshots.
#pragma once

#include <string>

#include "platform/picture.h"

// Writes the picture to `path`. Returns an empty string on success, else why it failed.
std::string writePicturePng(const Picture& picture, const std::string& path);
