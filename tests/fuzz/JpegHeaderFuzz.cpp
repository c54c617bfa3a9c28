// The JPEG header reading of the PDF writer and the density writer, on any bytes: a page
// picture is outside input. Whatever the bytes, neither reads or writes out of bounds, and
// a picture whose density was written still reads with the same size.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "pages/JpegDensity.h"
#include "pages/JpegInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const auto info = zel::pages::readJpegInfo(bytes);
    std::vector<uint8_t> copy(data, data + size);
    if (zel::pages::setJpegDensity(copy, 300) && info) {
        const auto again = zel::pages::readJpegInfo(copy);
        if (!again || again->width != info->width || again->height != info->height) std::abort();
    }
    return 0;
}
