#include "tools/zelcam/PageOutput.h"

#include <csetjmp>
#include <cstring>
#include <optional>
#include <ostream>
#include <vector>

#include "pages/Deskew.h"
#include "pages/PageFinder.h"
#include "platform/files/AtomicFile.h"
#include "platform/image/BitmapInfoHeader.h"
#include "platform/image/BmpWriter.h"
#include "platform/image/JpegErrorGuard.h"

namespace zel::tools {

namespace {

bool writeJpeg(const pages::BgrView &picture, std::FILE *stream, int quality) {
    jpeg_compress_struct cinfo;
    image::JpegErrorGuard errors;
    cinfo.err = &errors.manager;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, stream);
    cinfo.image_width = JDIMENSION(picture.width);
    cinfo.image_height = JDIMENSION(picture.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    cinfo.in_color_space = JCS_EXT_BGR;  // the rows are handed over as they are
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.row(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

pages::BgrImage straightPageOr(const pages::BgrView &picture, const char *command, const OutputPath &name,
                               const char *whole, std::ostream &err) {
    if (const auto corners = pages::findPage(picture)) return pages::deskew(picture, *corners);
    err << "zelcam " << command << ": no page found on the desk in " << name.given << "; storing " << whole << "\n";
    pages::BgrImage copy{picture.width, picture.height,
                         std::vector<uint8_t>(size_t(picture.width) * picture.height * 3)};
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(&copy.pixels[size_t(y) * picture.width * 3], picture.row(y), size_t(picture.width) * 3);
    return copy;
}

bool writePicture(const pages::BgrView &picture, const OutputPath &file, bool bmp, int quality) {
    if (file.host.empty()) return false;
    if (bmp) {
        // Stored bottom row first, rows padded to four bytes, as BMP files usually are.
        const size_t stride = image::BitmapInfoHeader::stride(picture.width, 24);
        std::vector<uint8_t> rows(stride * size_t(picture.height));
        for (int y = 0; y < picture.height; ++y)
            std::memcpy(&rows[stride * size_t(picture.height - 1 - y)], picture.row(y), size_t(picture.width) * 3);
        return image::writeBmpFile(file.host, image::BitmapInfoHeader::forPicture(picture.width, picture.height, 24),
                                   {}, rows.data(), stride);
    }
    files::AtomicFile out(file.host);
    std::FILE *stream = out.stream();
    return stream && writeJpeg(picture, stream, quality) && out.commit().ok();
}

}  // namespace zel::tools
