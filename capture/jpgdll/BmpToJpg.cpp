// BmpToJpg: reads a 24-bit BMP file and writes it as a baseline JPEG file (quality 90,
// 4:2:0 chroma sampling, JFIF header). Both paths may be in Windows form.

#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>  // after cstdio, which it needs

#include "capture/jpgdll/BmpReader.h"
#include "platform/files/PathMapper.h"

namespace {

constexpr int quality = 90;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void errorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1); }
void noMessage(j_common_ptr) {}

// The encoder's state lives outside the function that calls setjmp, so nothing with a
// destructor is skipped by the jump.
bool encode(const zel::jpgdll::BmpReader &bmp, FILE *out) {
    jpeg_compress_struct c{};
    ErrorManager errors{};
    c.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = errorExit;
    errors.base.output_message = noMessage;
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
    zel::jpgdll::BmpReader bmp;
    if (!bmp.read(from)) return 0;
    std::unique_ptr<FILE, int (*)(FILE *)> out(std::fopen(to.c_str(), "wb"), std::fclose);
    if (!out) return 0;
    const bool encoded = encode(bmp, out.get());
    return encoded && std::fclose(out.release()) == 0 ? 1 : 0;
}
