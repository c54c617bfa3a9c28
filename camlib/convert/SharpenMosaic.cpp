#include "camlib/convert/SharpenMosaic.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "camlib/convert/Contrast.h"
#include "camlib/convert/SimdLevel.h"

namespace zel::camlib {
namespace {

// Green sites of RGGB rows: odd columns of even rows, even columns of odd rows.
[[gnu::always_inline]] inline void sharpenRow(uint8_t *__restrict out, const uint8_t *__restrict s,
                                              int width, int greenParity, int c) {
    const int offset = (16 - c) * 8;
    for (int x = 0; x < width; ++x) {
        const int v = s[x];
        const int sharp = 2 * v - ((s[x - 1] + s[x + 1] + s[x - width] + s[x + width]) >> 2);
        const int w = (x & 1) == greenParity ? sharp : v;
        out[x] = static_cast<uint8_t>(std::clamp(((c * w) >> 4) + offset, 0, 255));
    }
}

[[gnu::always_inline]] inline void sharpenRows(uint8_t *mosaic, const uint8_t *scratch, int width,
                                               int height, int c) {
    for (int y = 2; y <= height - 3; ++y) {
        const size_t at = static_cast<size_t>(y) * width;
        sharpenRow(mosaic + at, scratch + at, width, (y & 1) ^ 1, c);
    }
}

[[gnu::target("avx2")]] void sharpenRowsAvx2(uint8_t *mosaic, const uint8_t *scratch, int width,
                                             int height, int c) {
    sharpenRows(mosaic, scratch, width, height, c);
}
void sharpenRowsSse2(uint8_t *mosaic, const uint8_t *scratch, int width, int height, int c) {
    sharpenRows(mosaic, scratch, width, height, c);
}

}  // namespace

void sharpenMosaicReference(uint8_t *mosaic, uint8_t *scratch, int width, int height, int contrast) {
    std::memcpy(scratch, mosaic, static_cast<size_t>(width) * height);
    for (int y = 2; y <= height - 3; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            int v = scratch[i];
            if (((x + y) & 1) != 0) {
                const int around = scratch[i - 1] + scratch[i + 1] + scratch[i - width] + scratch[i + width];
                v = saturate16(2 * v - around / 4);
            }
            const int curved = saturate16(saturate16(saturate16(contrast * v) >> 4) + (16 - contrast) * 8);
            mosaic[i] = static_cast<uint8_t>(std::clamp(curved, 0, 255));
        }
    }
}

void sharpenMosaic(uint8_t *mosaic, uint8_t *scratch, int width, int height, int contrast) {
    if (simdLevel() == SimdLevel::Scalar) {
        sharpenMosaicReference(mosaic, scratch, width, height, contrast);
        return;
    }
    std::memcpy(scratch, mosaic, static_cast<size_t>(width) * height);
    if (simdLevel() == SimdLevel::Avx2)
        sharpenRowsAvx2(mosaic, scratch, width, height, contrast);
    else
        sharpenRowsSse2(mosaic, scratch, width, height, contrast);
}

}  // namespace zel::camlib
