// BmpToJpg: reads a 24-bit BMP file and writes it as a baseline JPEG file (quality 90,
// 4:2:0 chroma sampling, JFIF header). Both paths may be in Windows form.

#include <cstdio>

#include "platform/files/AtomicFile.h"
#include "platform/files/PathMapper.h"
#include "platform/image/BmpReader.h"
#include "platform/image/JpegErrorGuard.h"

namespace {

constexpr int quality = 90;
constexpr int maxSide = 65500;  // JPEG's limit
// Far beyond the largest picture the capture library writes (a 9 MB BMP file image): larger
// files are refused rather than read into memory.
constexpr size_t maxFileBytes = size_t(256) << 20;

// The encoder's state lives outside the function that calls setjmp, so nothing with a
// destructor is skipped by the jump.
bool encode(const zel::image::BmpReader &bmp, FILE *out) {
    jpeg_compress_struct c{};
    zel::image::JpegErrorGuard errors;
    c.err = &errors.manager;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&c);
        return false;
    }
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = JDIMENSION(bmp.width());
    c.image_height = JDIMENSION(bmp.height());
    c.input_components = 3;
    c.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(bmp.row(int(c.next_scanline)));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int BmpToJpg(const char *bmpPath, const char *jpgPath) {
    if (!bmpPath || !jpgPath) return 0;
    const std::string from = zel::files::mapPath(bmpPath).host, to = zel::files::mapPath(jpgPath).host;
    if (from.empty() || to.empty()) return 0;
    zel::image::BmpReader bmp;
    if (!bmp.read(from, maxSide, maxFileBytes) || bmp.bitsPerPixel() != 24 || bmp.info().compression != 0) return 0;
    // The JPEG replaces the file as a whole: a failed write keeps any old file.
    zel::files::AtomicFile out(to);
    FILE *stream = out.stream();
    return stream && encode(bmp, stream) && out.commit() ? 1 : 0;
}
