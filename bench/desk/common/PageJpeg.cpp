/*
 * Renders a 2048 x 1536 RGB picture by sampling the simulated page scene's reflectance at each
 * pixel centre, scaling it by the lighting falloff and adding Gaussian noise from a fixed seed,
 * then compresses it with libjpeg at quality 90 into the given path. The noise sequence is the
 * same on every call. The function throws if the file cannot be opened.
 */
#include "PageJpeg.h"

#include <cstdio>
#include <random>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>  // after cstdio, which it needs

#include "platform/sim/PageScene.h"

namespace zel::desk::bench {

void writePageJpeg(const std::string &path) {
    constexpr int width = 2048, height = 1536;
    const sim::PageScene scene;
    const sim::Lighting light;
    std::mt19937 random(5);
    std::normal_distribution<float> noise(0.0f, 1.5f);
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Pixel centres lie in (0, 1): x = 0 gives u = 0.5 / 2048, about 0.00024.
            const float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
            const sim::Rgb r = scene.reflectance(u, v);
            const float lit = 255.0f * light.falloff(u, v);
            for (int c = 0; c < 3; ++c) {
                const float value = r[size_t(c)] * lit + noise(random);
                // Clamp before narrowing, since noise can push a value past either end: 255 + 2.1
                // is stored as 255.
                rgb[(size_t(y) * width + x) * 3 + c] = uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
            }
        }
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so it must follow the fields set above.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Scanline n starts n * 2048 * 3 bytes into the buffer.
        JSAMPROW row = rgb.data() + size_t(info.next_scanline) * width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

}  // namespace zel::desk::bench
