#include "platform/sim/SceneImage.h"

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <jpeglib.h>

namespace zel::sim {

namespace {

constexpr int maxSide = 20000;  // larger pictures are refused rather than allocated

uint32_t le32(const std::vector<uint8_t> &b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t le16(const std::vector<uint8_t> &b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

std::optional<SceneImage> fail(std::string *error, const char *why) {
    if (error) *error = why;
    return std::nullopt;
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegFatal(j_common_ptr info) {
    auto *err = reinterpret_cast<JpegError *>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

void jpegQuiet(j_common_ptr, int) {}

}  // namespace

std::optional<SceneImage> SceneImage::load(const std::string &path, std::string *error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, "cannot open the file");
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF) return decodeJpeg(file, error);
    if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M') return decodeBmp(file, error);
    return fail(error, "neither a JPEG nor a BMP file");
}

std::optional<SceneImage> SceneImage::decodeBmp(const std::vector<uint8_t> &file, std::string *error) {
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return fail(error, "not a BMP file");
    const uint32_t dataOffset = le32(file, 10);
    const uint32_t headerSize = le32(file, 14);
    if (headerSize < 40 || 14 + uint64_t(headerSize) > file.size()) return fail(error, "unsupported BMP header");
    const int32_t width = static_cast<int32_t>(le32(file, 18));
    const int32_t rawHeight = static_cast<int32_t>(le32(file, 22));
    const uint16_t bits = le16(file, 28);
    const uint32_t compression = le32(file, 30);
    const bool topDown = rawHeight < 0;
    const int64_t height = topDown ? -int64_t(rawHeight) : rawHeight;
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) return fail(error, "bad BMP size");
    if (!(bits == 8 || bits == 24 || bits == 32)) return fail(error, "BMP depth other than 8, 24 or 32 bits");
    if (!(compression == 0 || (compression == 3 && bits == 32))) return fail(error, "compressed BMP");
    const uint64_t stride = (uint64_t(width) * bits / 8 + 3) & ~uint64_t(3);
    if (dataOffset > file.size() || stride * height > file.size() - dataOffset) return fail(error, "truncated BMP");
    uint32_t paletteSize = 0;
    size_t paletteAt = 14 + headerSize;
    if (bits == 8) {
        paletteSize = le32(file, 46);
        if (paletteSize == 0 || paletteSize > 256) paletteSize = 256;
        if (paletteAt + 4 * uint64_t(paletteSize) > dataOffset) return fail(error, "truncated BMP palette");
    }
    SceneImage image;
    image.width = width;
    image.height = static_cast<int>(height);
    image.rgb.resize(size_t(width) * size_t(height) * 3);
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t *row = file.data() + dataOffset + stride * (topDown ? y : height - 1 - y);
        uint8_t *out = image.rgb.data() + size_t(y) * size_t(width) * 3;
        for (int32_t x = 0; x < width; ++x, out += 3) {
            if (bits == 8) {
                const uint8_t index = row[x] < paletteSize ? row[x] : 0;
                const uint8_t *p = file.data() + paletteAt + 4 * index;
                out[0] = p[2], out[1] = p[1], out[2] = p[0];
            } else {
                const uint8_t *p = row + size_t(x) * (bits / 8);
                out[0] = p[2], out[1] = p[1], out[2] = p[0];
            }
        }
    }
    return image;
}

std::optional<SceneImage> SceneImage::decodeJpeg(const std::vector<uint8_t> &file, std::string *error) {
    jpeg_decompress_struct info{};
    JpegError err{};
    info.err = jpeg_std_error(&err.manager);
    err.manager.error_exit = jpegFatal;
    err.manager.emit_message = jpegQuiet;
    SceneImage image;  // declared before the jump point so that a failure frees it normally
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        if (error) *error = std::string("bad JPEG data: ") + err.message;
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_width > unsigned(maxSide) || info.output_height > unsigned(maxSide) || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return fail(error, "unsupported JPEG size or colour format");
    }
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    image.rgb.resize(size_t(image.width) * size_t(image.height) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.rgb.data() + size_t(info.output_scanline) * size_t(image.width) * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}

}  // namespace zel::sim
