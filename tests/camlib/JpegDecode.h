#pragma once
// Reads a JPEG file back through libjpeg's decoder, as an outside program would.
#include <jpeglib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace zel::camlib::test {

// Decodes a JPEG file: width, height and RGB pixels top-down.
struct Decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};
inline Decoded decode(const std::string &path) {
    Decoded d;
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return d;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    d.width = int(cinfo.output_width);
    d.height = int(cinfo.output_height);
    d.rgb.resize(size_t(d.width) * d.height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = d.rgb.data() + size_t(cinfo.output_scanline) * d.width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return d;
}

}  // namespace zel::camlib::test
