#include "desk/common/JpegThumbnailDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <vector>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "desk/common/ThumbnailGeometry.h"
#include "platform/files/FileSystem.h"
#include "platform/sys/ScalarMode.h"

namespace zel::desk {

namespace {

struct ErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void fatal(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1); }
void quiet(j_common_ptr, int) {}

// Scaled size as libjpeg computes it: ceil(size / denominator).
int scaledSide(int side, int denominator) { return (side + denominator - 1) / denominator; }

// The decode itself; kept free of objects with destructors because of the longjmp.
bool decode(const std::vector<uint8_t> &data, JpegScaling scaling, QImage &image, int &width, int &height) {
    jpeg_decompress_struct info{};
    ErrorManager error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = fatal;
    error.manager.emit_message = quiet;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // From memory, so that the Huffman decoder always finds its input buffered.
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    width = int(info.image_width);
    height = int(info.image_height);
    if (width < 1 || height < 1) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.scale_num = 1;
    info.scale_denom = scaling == JpegScaling::Full ? 1 : unsigned(jpegThumbnailDenominator(width, height));
    info.out_color_space = JCS_EXT_BGRX;  // the byte order of QImage::Format_RGB32 on little-endian hosts
    info.dct_method = JDCT_ISLOW;
    // Scaled down for a thumbnail, the smoothing of the colour planes would be lost anyway.
    info.do_fancy_upsampling = scaling == JpegScaling::Full;
    jpeg_start_decompress(&info);
    image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (image.isNull()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

int jpegThumbnailDenominator(int width, int height) {
    const ThumbnailPlacement drawn = thumbnailPlacement(width, height);
    for (int denominator : {8, 4, 2})
        if (scaledSide(width, denominator) >= drawn.width && scaledSide(height, denominator) >= drawn.height)
            return denominator;
    return 1;
}

QImage decodeJpegForThumbnail(std::string_view path, JpegScaling scaling, int *fullWidth, int *fullHeight) {
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "JCS_EXT_BGRX matches Format_RGB32 on little-endian hosts only");
    if (scaling == JpegScaling::Auto) scaling = scalarForced() ? JpegScaling::Full : JpegScaling::DctScaled;
    std::vector<uint8_t> data;
    if (!files::readFile(path, data) || data.empty()) return {};
    QImage image;
    int width = 0, height = 0;
    if (!decode(data, scaling, image, width, height)) return {};
    if (fullWidth) *fullWidth = width;
    if (fullHeight) *fullHeight = height;
    return image;
}

}  // namespace zel::desk
