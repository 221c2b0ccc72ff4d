// The indexed PNG of a screen: 640 x 350, colour type 3, bit depth 4, PLTE the 16 colours of
// the current palette, pixel values the attributes.
#pragma once

#include <string>

#include "services/screen.h"

// Writes the screen to `path`. Returns an empty string on success, else why it failed.
std::string writeScreenPng(const Screen& screen, const std::string& path);
