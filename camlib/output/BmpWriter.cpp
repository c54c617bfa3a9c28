/*
 * Checks the arguments, maps the path to a host path and hands the platform BMP writer a header
 * for the size and depth, a grey colour table for 8-bit pictures only, and the packed source rows.
 */
#include "camlib/output/BmpWriter.h"

#include <array>

#include "platform/files/PathMapper.h"
#include "platform/image/BmpWriter.h"

namespace zel::camlib {

namespace {

// The colour table of 8-bit files: grey levels 0 to 255.
const std::array<uint8_t, 1024> &greyPalette() {
    static const std::array<uint8_t, 1024> table = [] {
        std::array<uint8_t, 1024> t{};
        // Each table entry is four bytes: the first three get level i, and the fourth stays 0 from
        // the value-initialised array. Entry 200 fills bytes 800 to 802.
        for (size_t i = 0; i < 256; ++i) t[4 * i] = t[4 * i + 1] = t[4 * i + 2] = uint8_t(i);
        return t;
    }();
    return table;
}

}  // namespace

bool writeBmp(const uint8_t *picture, const char *path, int width, int height, int bitsPerPixel) {
    if (!picture || !path || width <= 0 || height <= 0 || (bitsPerPixel != 8 && bitsPerPixel != 24)) return false;
    const files::MappedPath mapped = files::mapPath(path);
    if (mapped.host.empty()) return false;
    std::span<const uint8_t> palette;
    // A 24-bit picture passes an empty palette span.
    if (bitsPerPixel == 8) palette = greyPalette();
    // The source rows are read packed at width times bytes per pixel: 10 pixels at 24 bits is 30
    // bytes.
    return image::writeBmpFile(mapped.host, image::BitmapInfoHeader::forPicture(width, height, bitsPerPixel), palette,
                               picture, size_t(width) * size_t(bitsPerPixel / 8));
}

}  // namespace zel::camlib
