#pragma once
// A small grey copy of a picture: each 8 x 8 block of pixels averaged over all its bytes
// (every colour of a pixel, or every site of a raw sensor mosaic) into one grey byte. Cheap
// enough to run on every frame of a live picture, and what the page algorithms compare.
// A plain reference and an SSE2 level (same results), chosen by platform/sys/SimdDispatch.h.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zel::pages {

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // rows top-down as the picture's rows come
};

class GreyDownscale {
public:
    static constexpr int factor = 8;

    // picture: height rows of width pixels of channels (1 or 3) bytes each, row r at
    // picture + r * stride (a negative stride reads a bottom-up bitmap top-down). The copy
    // is (width / 8) x (height / 8); pixels beyond whole blocks are left out. Reuses the
    // copy's memory.
    static void run(const uint8_t *picture, int width, int height, ptrdiff_t stride, int channels, GreyImage &out);

    // The two levels, writing (width / 8) x (height / 8) bytes.
    static void reference(const uint8_t *picture, int width, int height, ptrdiff_t stride, int channels, uint8_t *out);
    static void sse2(const uint8_t *picture, int width, int height, ptrdiff_t stride, int channels, uint8_t *out);
};

}  // namespace zel::pages
