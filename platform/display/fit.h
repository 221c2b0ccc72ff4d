// Fitting the 640 x 350 frame into a host's drawing area, for every back end that shows it
// scaled: the 4:3 box it fills, and the whole-number enlargement that a host scaling on a
// graphics device makes before its smooth step, so that every frame pixel starts as a block
// of whole device pixels and only the pixels on a boundary are blended.
#pragma once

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
    Rect box;         // where the picture goes, in the area's pixels
    int across = 1;   // each frame pixel first becomes `across` x `down` pixels (nearest
    int down = 1;     // neighbour), then the enlarged frame is scaled smoothly into `box`
};

// The box in a width x height area and the largest whole factors at which a sourceWidth x
// sourceHeight frame still fits inside it, at least 1 each (a box smaller than the frame is
// reached by the smooth step shrinking it).
PictureFit fitPicture(int sourceWidth, int sourceHeight, int width, int height);
