// The letterbox and the whole-number pre-scale.
#include "platform/display/fit.h"

#include <algorithm>

Rect letterbox(int width, int height) {
    Rect r;
    if (width <= 0 || height <= 0) return r;
    if (static_cast<long>(width) * 3 > static_cast<long>(height) * 4) {
        r.h = height;
        r.w = static_cast<int>((static_cast<long>(height) * 4 + 1) / 3);
    } else {
        r.w = width;
        r.h = static_cast<int>((static_cast<long>(width) * 3 + 2) / 4);
    }
    r.w = std::min(r.w, width);
    r.h = std::min(r.h, height);
    r.x = (width - r.w) / 2;
    r.y = (height - r.h) / 2;
    return r;
}

PictureFit fitPicture(int sourceWidth, int sourceHeight, int width, int height) {
    PictureFit fit;
    fit.box = letterbox(width, height);
    if (sourceWidth <= 0 || sourceHeight <= 0) return fit;
    fit.across = std::max(1, fit.box.w / sourceWidth);
    fit.down = std::max(1, fit.box.h / sourceHeight);
    return fit;
}
