/*
 * Builds, writes and reads the 40-byte bitmap information header. encode and decode use the same
 * offsets, each field little-endian, so decoding an encoded header gives back every field;
 * negative signed values survive through their unsigned casts.
 */
#include "platform/image/BitmapInfoHeader.h"

#include "platform/image/LittleEndian.h"

namespace zel::image {

BitmapInfoHeader BitmapInfoHeader::forPicture(int width, int height, int bitsPerPixel) {
    BitmapInfoHeader h;
    h.width = width;
    h.height = height;
    h.bitCount = static_cast<uint16_t>(bitsPerPixel);
    // Width 10 at 24 bits gives a stride of (240 + 31) / 32 * 4 = 32 bytes, so height 5 gives 160;
    // a positive height makes the picture bottom-up.
    h.sizeImage = static_cast<uint32_t>(stride(width, bitsPerPixel) * static_cast<size_t>(height));
    // size, planes and compression keep their defaults of 40, 1 and 0.
    h.clrUsed = h.clrImportant = bitsPerPixel == 8 ? 256 : 0;
    return h;
}

// out must have room for 40 bytes.
void BitmapInfoHeader::encode(uint8_t *out) const {
    storeLe32(out, size);
    storeLe32(out + 4, static_cast<uint32_t>(width));
    storeLe32(out + 8, static_cast<uint32_t>(height));
    storeLe16(out + 12, planes);
    storeLe16(out + 14, bitCount);
    storeLe32(out + 16, compression);
    storeLe32(out + 20, sizeImage);
    storeLe32(out + 24, static_cast<uint32_t>(xPelsPerMeter));
    storeLe32(out + 28, static_cast<uint32_t>(yPelsPerMeter));
    storeLe32(out + 32, clrUsed);
    storeLe32(out + 36, clrImportant);
}

// Reads exactly 40 bytes even when the size field is larger; the caller checks the length first.
BitmapInfoHeader BitmapInfoHeader::decode(const uint8_t *in) {
    BitmapInfoHeader h;
    h.size = loadLe32(in);
    h.width = static_cast<int32_t>(loadLe32(in + 4));
    h.height = static_cast<int32_t>(loadLe32(in + 8));
    h.planes = loadLe16(in + 12);
    h.bitCount = loadLe16(in + 14);
    h.compression = loadLe32(in + 16);
    h.sizeImage = loadLe32(in + 20);
    h.xPelsPerMeter = static_cast<int32_t>(loadLe32(in + 24));
    h.yPelsPerMeter = static_cast<int32_t>(loadLe32(in + 28));
    h.clrUsed = loadLe32(in + 32);
    h.clrImportant = loadLe32(in + 36);
    return h;
}

}  // namespace zel::image
