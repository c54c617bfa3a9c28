#pragma once
// The 40-byte information header of a device-independent bitmap, as drivers describe
// their frames and as BMP files store it (little-endian, naturally aligned).
#include <cstdint>

namespace zel::capture {

struct BitmapInfoHeader {
    uint32_t size = 40;
    int32_t width = 0;
    int32_t height = 0;          // positive: the first stored row is the bottom row
    uint16_t planes = 1;
    uint16_t bitCount = 0;
    uint32_t compression = 0;    // 0 uncompressed; a four-character code for YUY2 frames
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

}  // namespace zel::capture
