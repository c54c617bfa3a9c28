#include "camlib/BitmapInfo.h"

namespace zel::camlib {

uint32_t BitmapInfo::imageSize(int32_t width, int32_t height, int bitsPerPixel) {
    const uint32_t row = (uint32_t(width) * uint32_t(bitsPerPixel) / 8 + 3) & ~3u;
    return uint32_t(height) * row;
}

void BitmapInfo::setGeometry(int32_t pictureWidth, int32_t pictureHeight, int bitsPerPixel) {
    size = 40;
    width = pictureWidth;
    height = pictureHeight;
    planes = 1;
    bitCount = uint16_t(bitsPerPixel);
    compression = 0;
    sizeImage = imageSize(pictureWidth, pictureHeight, bitsPerPixel);
    xPelsPerMeter = yPelsPerMeter = 0;
    clrUsed = clrImportant = bitsPerPixel == 8 ? 256 : 0;
}

void BitmapInfo::setGreyPalette() {
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 4; ++k) palette[i][k] = uint8_t(i);
}

}  // namespace zel::camlib
