#pragma once
// Bitmap information of the picture being drawn: the header of a bottom-up device-independent
// bitmap followed by a 256-entry grey palette, in the layout the drawing functions take.
#include <cstdint>

#include "platform/image/BitmapInfoHeader.h"

namespace zel::camlib {

struct BitmapInfo {
    image::BitmapInfoHeader header{.bitCount = 24};
    uint8_t palette[256][4]{};  // blue, green, red, reserved

    // Header for a picture of the given geometry; the palette is left as it is.
    void setGeometry(int32_t pictureWidth, int32_t pictureHeight, int bitsPerPixel) {
        header = image::BitmapInfoHeader::forPicture(pictureWidth, pictureHeight, bitsPerPixel);
    }
    void setGreyPalette();
};
static_assert(sizeof(BitmapInfo) == image::BitmapInfoHeader::bytes + 1024);

}  // namespace zel::camlib
