// Fitting the 640 x 350 frame into a host's drawing area, for every back end that shows it
// scaled: the 4:3 box it fills, and the whole-number enlargement that a host scaling on a
// graphics device makes before its smooth step, so that every frame pixel starts as a block
// of whole device pixels and only the pixels on a boundary are blended. Also the size a
// desktop window first opens at, and the size of a picture saved at 4:3.
#pragma once

#include <optional>

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The largest 4:3 rectangle centred in a width x height area (the raster is shown on a 4:3
// screen, its pixels taller than wide). Sides of 0 or less give an empty rectangle.
Rect letterbox(int width, int height);

struct PictureFit {
    Rect box;        // where the picture goes, in the area's pixels
    int across = 1;  // each frame pixel first becomes `across` x `down` pixels (nearest
    int down = 1;    // neighbour), then the enlarged frame is scaled smoothly into `box`
};

// The box in a width x height area and the largest whole factors at which a sourceWidth x
// sourceHeight frame still fits inside it, at least 1 each (a box smaller than the frame is
// reached by the smooth step shrinking it).
PictureFit fitPicture(int sourceWidth, int sourceHeight, int width, int height);

struct Extent {
    int width = 0;
    int height = 0;
    friend bool operator==(const Extent&, const Extent&) = default;
};

// The 4:3 picture with square pixels that a saved shot or capture is (viewers and browsers
// ignore an aspect field): three rows for each of the raster's 350, so every row stays one
// height, and 35 columns for every 16 of its 640.
inline constexpr Extent SHAPED_PICTURE{1400, 1050};

// The inside of a desktop window that opens with neither a scale nor a remembered size: the
// largest whose 4:3 picture has a whole multiple of 350 rows, at least 700 (so every row of
// the raster is as tall as every other), and whose window fits `usable` (the usable part of
// the display, without the desktop's panels) with its `frame` (what a window's title bar and
// borders add across and down; nullopt where the host cannot know it before the window is
// up, and a usual frame is allowed for). 640 x 480 where not even 700 rows fit. The picture
// fills the inside: letterbox gives the whole of it.
Extent openingSize(Extent usable, std::optional<Extent> frame);
