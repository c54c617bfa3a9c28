#include "camlib/output/BmpWriter.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files/PathMapper.h"

namespace zel::camlib {

namespace {
void put16(uint8_t *p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void put32(uint8_t *p, uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}
}  // namespace

uint32_t bmpRowBytes(int width, int bitsPerPixel) { return (uint32_t(width) * uint32_t(bitsPerPixel) / 8 + 3) & ~3u; }

bool writeBmp(const uint8_t *picture, const char *path, int width, int height, int bitsPerPixel) {
    if (!picture || !path || width <= 0 || height <= 0 || (bitsPerPixel != 8 && bitsPerPixel != 24)) return false;
    const files::MappedPath mapped = files::mapPath(path);
    if (mapped.host.empty()) return false;
    std::FILE *f = std::fopen(mapped.host.c_str(), "wb");
    if (!f) return false;
    const uint32_t row = bmpRowBytes(width, bitsPerPixel);
    const uint32_t paletteEntries = bitsPerPixel == 8 ? 256 : 0;
    const uint32_t offset = 54 + 4 * paletteEntries;
    uint8_t header[54] = {'B', 'M'};
    put32(header + 2, uint32_t(height) * row + offset);
    put32(header + 10, offset);
    put32(header + 14, 40);
    put32(header + 18, uint32_t(width));
    put32(header + 22, uint32_t(height));
    put16(header + 26, 1);
    put16(header + 28, uint32_t(bitsPerPixel));
    put32(header + 34, uint32_t(height) * row);
    put32(header + 46, paletteEntries);
    put32(header + 50, paletteEntries);
    bool ok = std::fwrite(header, sizeof header, 1, f) == 1;
    for (uint32_t i = 0; i < paletteEntries && ok; ++i) {
        const uint8_t entry[4] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
        ok = std::fwrite(entry, 4, 1, f) == 1;
    }
    const size_t used = size_t(width) * size_t(bitsPerPixel / 8);
    std::vector<uint8_t> padded(row, 0);
    for (int y = 0; y < height && ok; ++y) {
        std::memcpy(padded.data(), picture + size_t(y) * used, used);
        ok = std::fwrite(padded.data(), row, 1, f) == 1;
    }
    return std::fclose(f) == 0 && ok;
}

}  // namespace zel::camlib
