#pragma once
// A picture file decoded for use as a simulated camera's scene: JPEG (libjpeg) or BMP
// (uncompressed 8-bit with palette, 24-bit or 32-bit).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zel::sim {

struct SceneImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // red, green, blue per pixel, rows top-down

    // Decodes by content (JPEG signature or "BM"); nullopt with a reason in *error otherwise.
    static std::optional<SceneImage> load(const std::string &path, std::string *error);
    static std::optional<SceneImage> decodeBmp(const std::vector<uint8_t> &file, std::string *error);
    static std::optional<SceneImage> decodeJpeg(const std::vector<uint8_t> &file, std::string *error);
};

}  // namespace zel::sim
