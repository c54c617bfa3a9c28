/*
 * Decodes one Motion-JPEG frame with libjpeg into a caller's YUY2 buffer, which must hold width *
 * height * 2 bytes. decodeMjpegToYuy2 checks the arguments, sets up the decompressor with the
 * error guard and calls decode. It destroys the decompressor whether decode returns or jumps back.
 * decode asks for YCbCr output and packs each two pixels as Y0, Cb, Y1, Cr.
 */
#include "platform/video/MjpegDecoder.h"

#include <vector>

#include "platform/image/JpegErrorGuard.h"

namespace zel::video {

namespace {

// Everything that must be released lives outside the part that may jump.
bool decode(jpeg_decompress_struct &info, image::JpegErrorGuard &errors, const uint8_t *jpeg, size_t size, int width,
            int height, uint8_t *yuy2, std::vector<uint8_t> &row) {
    // A return through errors.jump lands here with a nonzero value, and the frame counts as
    // failed.
    if (setjmp(errors.jump)) return false;
    jpeg_mem_src(&info, jpeg, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    // A frame of another size, or one without three components, is rejected before any row is
    // written into the caller's buffer.
    if (int(info.image_width) != width || int(info.image_height) != height || info.num_components != 3) return false;
    // YCbCr output gives Y, Cb, Cr samples straight from the decoder, with no conversion to RGB.
    info.out_color_space = JCS_YCbCr;
    jpeg_start_decompress(&info);
    row.resize(size_t(width) * 3);
    while (info.output_scanline < info.output_height) {
        // output_scanline is the number of rows already read, so before the read it is the index
        // of this row; each YUY2 row is width * 2 bytes.
        uint8_t *to = yuy2 + size_t(info.output_scanline) * size_t(width) * 2;
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x + 1 < width; x += 2) {
            const uint8_t *p = row.data() + size_t(x) * 3;
            to[2 * x] = p[0];
            // The chroma means round half up: Cb samples 100 and 103 give (203 + 1) / 2 = 102.
            to[2 * x + 1] = uint8_t((p[1] + p[4] + 1) / 2);
            to[2 * x + 2] = p[3];
            to[2 * x + 3] = uint8_t((p[2] + p[5] + 1) / 2);
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

bool decodeMjpegToYuy2(const uint8_t *jpeg, size_t size, int width, int height, uint8_t *yuy2) {
    // An odd width is rejected because YUY2 packs pixels in pairs, and fewer than 4 bytes cannot
    // be a JPEG picture.
    if (!jpeg || size < 4 || width < 2 || height < 1 || (width & 1)) return false;
    jpeg_decompress_struct info{};
    image::JpegErrorGuard errors;
    info.err = &errors.manager;
    jpeg_create_decompress(&info);
    std::vector<uint8_t> row;
    const bool ok = decode(info, errors, jpeg, size, width, height, yuy2, row);
    jpeg_destroy_decompress(&info);
    return ok;
}

}  // namespace zel::video
