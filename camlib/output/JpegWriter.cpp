#include "camlib/output/JpegWriter.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/AtomicFile.h"
#include "platform/files/PathMapper.h"
#include "platform/image/JpegErrorGuard.h"
#include "platform/ui/UiService.h"
#include "platform/sys/ScalarMode.h"

namespace zel::camlib {

namespace {

// Source of the scanlines, top row first: either top-down RGB rows of a copy, or the
// picture's own bottom-up rows read from the end (libjpeg-turbo takes blue-green-red).
struct Rows {
    const uint8_t *first;
    ptrdiff_t step;
    J_COLOR_SPACE space;
};

// Runs the encoder into an open file. Only plain data lives in this frame, so leaving it by
// longjmp skips no destructor; the compressor is destroyed on every way out.
bool encode(std::FILE *file, const Rows &rows, int width, int height, int quality) {
    jpeg_compress_struct cinfo;
    // The encoder's warnings go to the standard error stream; a fatal error shows its
    // message and abandons the picture.
    image::JpegErrorGuard errors(image::JpegErrorGuard::Warnings::printed);
    cinfo.err = &errors.manager;
    if (setjmp(errors.jump)) {
        ui::messageBox(nullptr, errors.message, "JPEG Fatal Error", MB_OK | MB_ICONSTOP);
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Defaults are chosen for RGB; the fast path then only tells the encoder its byte order.
    cinfo.in_color_space = rows.space;
    cinfo.input_components = rows.space == JCS_EXT_BGRX ? 4 : 3;
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rows.first + rows.step * ptrdiff_t(cinfo.next_scanline));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// The picture replaces the file as a whole: a failed write keeps any old file.
bool encode(const char *path, const Rows &rows, int width, int height, int quality) {
    if (!path) path = "";
    const files::MappedPath mapped = files::mapPath(path);
    std::optional<files::AtomicFile> file;
    if (!mapped.host.empty()) file.emplace(mapped.host);
    std::FILE *stream = file ? file->stream() : nullptr;
    if (!stream) {
        ui::messageBox(nullptr, std::string("JpegFile :\nCan't open ") + path + "\n", "MV", MB_OK);
        return false;
    }
    return encode(stream, rows, width, height, quality) && file->commit().ok();
}

bool usable(const uint8_t *picture, int width, int height, int bits) {
    return picture && width > 0 && height > 0 && (bits == 8 || bits == 24 || bits == 32);
}

}  // namespace

bool writeJpegScalar(const char *path, const uint8_t *picture, int width, int height, int bits, int quality) {
    if (!usable(picture, width, height, bits)) return false;
    const size_t bpp = size_t(bits / 8);
    const size_t row = size_t(width) * 3;
    std::vector<uint8_t> rgb(row * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t *from = picture + size_t(height - 1 - y) * size_t(width) * bpp;
        uint8_t *to = rgb.data() + size_t(y) * row;
        for (int x = 0; x < width; ++x, from += bpp, to += 3) {
            if (bpp == 1) {
                to[0] = to[1] = to[2] = from[0];
            } else {
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
            }
        }
    }
    return encode(path, Rows{rgb.data(), ptrdiff_t(row), JCS_RGB}, width, height, quality);
}

bool writeJpegFast(const char *path, const uint8_t *picture, int width, int height, int bits, int quality) {
    if (!usable(picture, width, height, bits)) return false;
    if (bits == 8) return writeJpegScalar(path, picture, width, height, bits, quality);
    const ptrdiff_t row = ptrdiff_t(width) * (bits / 8);
    return encode(path, Rows{picture + row * (height - 1), -row, bits == 24 ? JCS_EXT_BGR : JCS_EXT_BGRX}, width,
                  height, quality);
}

bool writeJpeg(const char *path, const uint8_t *picture, int width, int height, int bits, int quality) {
    return scalarForced() ? writeJpegScalar(path, picture, width, height, bits, quality)
                          : writeJpegFast(path, picture, width, height, bits, quality);
}

}  // namespace zel::camlib
