// The letterbox, the whole-number pre-scale and the window's first size.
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

namespace {

constexpr int RASTER_ROWS = 350;
// A window manager's title bar and borders, as most draw them, for a host that learns the
// window's frame only once it is up.
constexpr Extent USUAL_FRAME{16, 48};
// The window of a display without room for 700 rows, as the game has always opened.
constexpr Extent SMALL_WINDOW{640, 480};

}  // namespace

Extent openingSize(Extent usable, std::optional<Extent> frame) {
    const Extent edge = frame.value_or(USUAL_FRAME);
    const int width = usable.width - edge.width;
    const int height = usable.height - edge.height;
    for (int rows = height / RASTER_ROWS * RASTER_ROWS; rows >= 2 * RASTER_ROWS; rows -= RASTER_ROWS) {
        // The narrowest inside whose letterbox is all of it, `rows` tall.
        const int across = static_cast<int>((static_cast<long>(rows) * 4 + 1) / 3);
        if (across <= width) return {across, rows};
    }
    return SMALL_WINDOW;
}
