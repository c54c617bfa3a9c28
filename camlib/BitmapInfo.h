#pragma once
// Bitmap information of the picture being drawn: the 40-byte header of a bottom-up
// device-independent bitmap followed by a 256-entry grey palette.
#include <cstdint>

namespace zel::camlib {

struct BitmapInfo {
    uint32_t size = 40;
    int32_t width = 0;
    int32_t height = 0;  // positive: bottom-up
    uint16_t planes = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
    uint8_t palette[256][4]{};  // blue, green, red, reserved

    // Header for a picture of the given geometry; the palette is left as it is.
    void setGeometry(int32_t pictureWidth, int32_t pictureHeight, int bitsPerPixel);
    void setGreyPalette();
    // Bytes of one picture of the current geometry, rows padded to four bytes.
    static uint32_t imageSize(int32_t width, int32_t height, int bitsPerPixel);
};
static_assert(sizeof(BitmapInfo) == 40 + 1024);

}  // namespace zel::camlib
