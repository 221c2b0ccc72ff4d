// The indexed PNG writer used by key-script shots and screenshots.
#include "platform/png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/frame.h"

namespace {

// Owns the file and the libpng structures, so that each early return of writePicturePng releases
// whatever was made by then.
struct PngFile {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngFile() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file) std::fclose(file);
    }
};

// libpng requires that an error handler does not return. The message is copied out first, then
// control jumps back to the setjmp in writePicturePng.
void onPngError(png_structp png, png_const_charp message) {
    auto* why = static_cast<std::string*>(png_get_error_ptr(png));
    *why = message;
    png_longjmp(png, 1);
}

// Without a handler of its own libpng would print warnings to stderr.
void onPngWarning(png_structp, png_const_charp) {}

}  // namespace

std::string writePicturePng(const Picture& picture, const std::string& path) {
    // Two attributes per byte, the left pixel in the high nibble (bit depth 4).
    std::vector<png_byte> rows(static_cast<std::size_t>(SCREEN_WIDTH / 2) * SCREEN_HEIGHT);
    // Attributes 3 and 12 side by side become the byte 0x3C.
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; x += 2)
            rows[static_cast<std::size_t>(y) * (SCREEN_WIDTH / 2) + x / 2] =
                static_cast<png_byte>((picture.at(x, y) & 15) << 4 | (picture.at(x + 1, y) & 15));

    // Declared before the PngFile, so it outlives the libpng structure that holds its address.
    std::string why;
    PngFile out;
    out.file = std::fopen(path.c_str(), "wb");
    if (!out.file) return std::strerror(errno);
    out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &why, onPngError, onPngWarning);
    if (!out.png) return "cannot start the PNG writer";
    out.info = png_create_info_struct(out.png);
    if (!out.info) return "cannot start the PNG writer";
    // Gives 0 when first passed and nonzero when onPngError jumps here. The row buffer is built
    // before this point, so a jump skips no destructor.
    if (setjmp(png_jmpbuf(out.png))) return why.empty() ? "cannot write the PNG" : why;

    png_init_io(out.png, out.file);
    png_set_IHDR(out.png, out.info, SCREEN_WIDTH, SCREEN_HEIGHT, 4, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
        Rgb c = rgbOf(picture.palette[static_cast<std::size_t>(i)]);
        palette[i] = {c.r, c.g, c.b};
    }
    png_set_PLTE(out.png, out.info, palette, 16);
    // Writes out the header and palette set above, so both must be set before it and the rows must
    // follow it.
    png_write_info(out.png, out.info);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        png_write_row(out.png, &rows[static_cast<std::size_t>(y) * (SCREEN_WIDTH / 2)]);
    png_write_end(out.png, out.info);
    // The rows may still sit in the stdio buffer, so a full disk may show only at the flush or the
    // close.
    if (std::fflush(out.file) != 0 || std::ferror(out.file)) return std::strerror(errno);
    int closed = std::fclose(out.file);
    // The file is gone even when closing failed; clearing the pointer keeps the destructor from
    // closing it twice.
    out.file = nullptr;
    if (closed != 0) return std::strerror(errno);
    return {};
}
