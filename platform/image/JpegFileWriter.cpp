/*
 * Encodes a BGR picture as a JPEG into the stream of a files::AtomicFile, and commits that file
 * only when encoding succeeds. encode() runs libjpeg under a JpegErrorGuard: a fatal libjpeg error
 * jumps back to its setjmp, which frees the compressor and returns false. writeJpegFile() rejects
 * empty paths and pictures, then chains opening, encoding and committing.
 */
#include "platform/image/JpegFileWriter.h"

#include "platform/files/AtomicFile.h"
#include "platform/image/JpegErrorGuard.h"

namespace zel::image {

namespace {

bool encode(const BgrRows &picture, std::FILE *stream, int quality) {
    jpeg_compress_struct cinfo;
    JpegErrorGuard errors;
    cinfo.err = &errors.manager;
    // setjmp returns nonzero only when a fatal libjpeg error jumps back here. The compressor is
    // destroyed so its memory is freed before returning false.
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
    // jpeg_set_defaults derives the JPEG colour space from in_color_space, so it is set to plain
    // RGB first. Switching to the BGR input space afterwards keeps that choice.
    jpeg_set_defaults(&cinfo);
    cinfo.in_color_space = JCS_EXT_BGR;  // the rows are handed over as they are
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's row type is non-const, but compression only reads the rows.
        JSAMPROW row = const_cast<JSAMPROW>(picture.row(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

bool writeJpegFile(const std::string &hostPath, const BgrRows &picture, int quality) {
    if (hostPath.empty() || !picture.pixels || picture.width < 1 || picture.height < 1) return false;
    files::AtomicFile out(hostPath);
    std::FILE *stream = out.stream();
    // Short-circuiting means commit runs only after the stream opened and encode returned true.
    return stream && encode(picture, stream, quality) && out.commit().ok();
}

}  // namespace zel::image
