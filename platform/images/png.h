// The PNG files of a picture: the raw record (640 x 350, colour type 3, bit depth 4, PLTE the
// 16 colours of the current palette, pixel values the attributes, and a pHYs chunk giving the
// pixels the shape they have on a 4:3 screen), and the picture at 4:3 for viewers that ignore
// pHYs, as nearly all do (SHAPED_PICTURE, 1400 x 1050, 8-bit RGB, square pixels: each row of
// the raster three rows, its columns scaled by the window's scaler, so only the pixels on a
// boundary between two columns are blended). The same bytes on every host: the encoder and
// the scaler are ours, the deflate step is zlib's with fixed settings.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/contract/picture.h"

// What a shot the player saves (Print Screen, F12, the page's Save picture) is: the picture at
// 4:3 with square pixels as every viewer shows it (the default), or the raw 640 x 350 record
// of the screen, as <shot:...> in a key script always writes it.
enum class ShotShape { fourByThree, raw };

// The whole PNG file of the picture, signature to IEND.
std::vector<std::uint8_t> encodePicturePng(const Picture& picture);

// The whole PNG file of the picture at 4:3.
std::vector<std::uint8_t> encodeShapedPng(const Picture& picture);

// The file of a shot of that shape: encodePicturePng's or encodeShapedPng's.
std::vector<std::uint8_t> encodeShotPng(const Picture& picture, ShotShape shape);

// Writes the raw record of the picture to `path` (what <shot:PATH> writes). Returns an empty string on success, else why it failed.
std::string writePicturePng(const Picture& picture, const std::string& path);

// A screenshot the player asked for (Print Screen or F12 in a window): what the window says
// about it, and the line for standard error when it could not be saved.
struct SavedScreenshot {
    std::string notice;   // "saved NAME", "screenshot failed: WHY" or "no picture to save yet"
    std::string failure;  // empty, or "vornham: cannot save the screenshot PATH: WHY"
};

// Saves `picture` (nullptr: nothing shown yet) in the file of `shape` under the first free
// screenshot name in `folder` for the local time `local`; `taken` says whether a path is in use.
SavedScreenshot saveScreenshot(const Picture* picture, ShotShape shape, const std::string& folder,
                               const std::tm& local, const std::function<bool(const std::string&)>& taken);
