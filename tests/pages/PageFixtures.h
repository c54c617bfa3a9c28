/*
 * Header-only helpers shared by the page tests. makeJpeg encodes into memory with libjpeg and
 * returns the bytes, and fileBytes and writeBytes move whole files as raw bytes. runCommand runs a
 * shell line through popen, and havePoppler uses it to look for the poppler tools.
 */
#pragma once
// Page pictures for the tests: small JPEG files encoded here with libjpeg (a gradient, so
// that the coded data is not trivial), and the file and program helpers the checks use.
#include <cstdio>
#include <cstdint>
#include <jpeglib.h>

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace zel::test {

// A component count of 1 encodes grey, any other count is declared RGB; progressive switches to
// libjpeg's simple progressive scan script.
inline std::vector<uint8_t> makeJpeg(int width, int height, int components, bool progressive = false) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest allocates out and sets size as compression finishes; the buffer is copied into
    // a vector and freed further down.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 85, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(width * components));
    for (int y = 0; y < height; ++y) {
        // Byte values are (x*7 + y*3) xor (x*y) cut to 8 bits; at x = 2, y = 3 that is 23 xor 6 =
        // 17.
        for (int x = 0; x < width * components; ++x) row[size_t(x)] = uint8_t((x * 7 + y * 3) ^ (x * y));
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

// A missing file yields an empty vector, since the stream reads nothing.
inline std::vector<uint8_t> fileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// Standard output of a shell command, or nothing when it fails.
inline bool runCommand(const std::string &command, std::string &output) {
    output.clear();
    // Error output is thrown away, so only standard output is collected.
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen((command + " 2>/dev/null").c_str(), "r"), pclose);
    if (!pipe) return false;
    std::array<char, 4096> chunk;
    size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe.get())) > 0) output.append(chunk.data(), n);
    // release hands the pipe over so pclose runs once, here; a nonzero exit status gives false
    // even when output was read.
    return pclose(pipe.release()) == 0;
}

inline bool havePoppler() {
    std::string ignored;
    // command -v fails for a tool it cannot find, and && makes any missing tool fail the whole
    // line.
    return runCommand("command -v pdfimages && command -v pdfinfo && command -v pdftotext", ignored);
}

}  // namespace zel::test
