// BmpToJpg's reader: any bytes parse or are refused; every row of an accepted picture lies
// inside the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/image/BmpReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    zel::image::BmpReader bmp;
    if (!bmp.parse(std::span<const uint8_t>(data, size), 65500)) return 0;
    const size_t rowBytes = size_t(bmp.width()) * size_t(bmp.bitsPerPixel() / 8);
    volatile uint8_t sink = 0;
    for (int y = 0; y < bmp.height(); ++y) {
        const uint8_t *row = bmp.row(y);
        if (row < data || row + rowBytes > data + size) std::abort();
        sink = sink + row[0] + row[rowBytes - 1];
    }
    if (bmp.palette() && bmp.palette() + 4 * size_t(bmp.paletteEntries()) > data + size) std::abort();
    return 0;
}
