#include "platform/sim/SceneImage.h"

#include "platform/files/FileSystem.h"
#include "platform/image/BmpReader.h"
#include "platform/image/JpegErrorGuard.h"

namespace zel::sim {

namespace {

// Scenes are scaled to frames of at most 2592 x 1944 pixels; larger pictures than a good
// photograph of a page are refused before anything is allocated for them.
constexpr int maxSide = 8192;
constexpr size_t maxFileBytes = size_t(64) << 20;

std::optional<SceneImage> fail(std::string *error, const char *why) {
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace

std::optional<SceneImage> SceneImage::load(const std::string &path, std::string *error) {
    std::vector<uint8_t> file;
    if (const files::FileStatus read = files::readRegularFile(path, maxFileBytes, file); !read)
        return fail(error, read.code == files::FileError::GeneralFailure ? "the file is too large"
                                                                         : "cannot open the file as a regular file");
    if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF) return decodeJpeg(file, error);
    if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M') return decodeBmp(file, error);
    return fail(error, "neither a JPEG nor a BMP file");
}

std::optional<SceneImage> SceneImage::decodeBmp(const std::vector<uint8_t> &file, std::string *error) {
    image::BmpReader bmp;
    if (!bmp.parse(file, maxSide)) return fail(error, bmp.error());
    const int width = bmp.width(), height = bmp.height(), bytes = bmp.bitsPerPixel() / 8;
    SceneImage image;
    image.width = width;
    image.height = height;
    image.rgb.resize(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        const uint8_t *row = bmp.row(y);
        uint8_t *out = image.rgb.data() + size_t(y) * size_t(width) * 3;
        for (int x = 0; x < width; ++x, out += 3) {
            // Indices beyond the colour table take its first colour.
            const uint8_t *p = bytes == 1 ? bmp.palette() + 4 * (row[x] < bmp.paletteEntries() ? row[x] : 0)
                                          : row + size_t(x) * size_t(bytes);
            out[0] = p[2], out[1] = p[1], out[2] = p[0];
        }
    }
    return image;
}

std::optional<SceneImage> SceneImage::decodeJpeg(const std::vector<uint8_t> &file, std::string *error) {
    jpeg_decompress_struct info{};
    image::JpegErrorGuard err;
    info.err = &err.manager;
    SceneImage image;  // declared before the jump point so that a failure frees it normally
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        if (error) *error = std::string("bad JPEG data: ") + err.message;
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    // The declared size is checked before the decoder allocates anything for it.
    if (info.image_width > unsigned(maxSide) || info.image_height > unsigned(maxSide)) {
        jpeg_destroy_decompress(&info);
        return fail(error, "unsupported JPEG size or colour format");
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3) {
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
    // Damaged data (a file cut short, above all) is only warned about by the decoder.
    const long damaged = info.err->num_warnings;
    jpeg_destroy_decompress(&info);
    if (damaged) return fail(error, "bad JPEG data: truncated or damaged");
    return image;
}

}  // namespace zel::sim
